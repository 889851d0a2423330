#!/usr/bin/env bash
# Names that are named pipes nobody writes into: each reading command of qvtool comes
# back at once with a message naming the file, instead of waiting in open() for a
# writer (the deadline only keeps a waiting command from holding the test); a device,
# a folder and a file that is no database are told for what they are.
set -uo pipefail
qvtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export QV_DBPASSWORDS="$dir/pw.conf" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
printf 'current=test-current\n' > "$QV_DBPASSWORDS"
mkfifo "$dir/pipe.QVN" "$dir/pipe.BSJ" "$dir/pipe.bak" "$dir/2026.bmd"

failed=0
check() {  # name, exit code, expected text in the message, command...
  local name="$1" code="$2" expected="$3"
  shift 3
  local out rc
  out="$(timeout 30 "$@" 2>&1)"
  rc=$?
  if [[ $rc -eq 124 ]]; then
    echo "FAIL $name: waited for a writer"; failed=1
  elif [[ $rc -ne $code || "$out" != *"$expected"* ]]; then
    echo "FAIL $name: rc $rc"; echo "--- expected to contain"; echo "$expected"; echo "--- got"; echo "$out"; failed=1
  fi
}
what="是一个命名管道（FIFO），不是普通文件"
check report-dump 1 "无法打开文件“$dir/pipe.QVN”：它$what。" "$qvtool" report-dump "$dir/pipe.QVN"
check "report-dump of a sub-table" 1 "无法打开文件“$dir/pipe.BSJ”：它$what。" "$qvtool" report-dump "$dir/pipe.BSJ"
check report-export 1 "无法打开文件“$dir/pipe.QVN”：它$what。" "$qvtool" report-export "$dir/pipe.QVN" "$dir/out.txt"
check archive-dump 1 "无法打开备份件“$dir/pipe.bak”：它$what。" "$qvtool" archive-dump "$dir/pipe.bak"
check books-balances 1 "“$dir/2026.bmd”$what，不能作为数据库打开" "$qvtool" books-balances "$dir/2026.bmd"
check "eval --year" 2 "qvtool eval：打开年度数据文件“$dir/2026.bmd”失败：它$what！" "$qvtool" eval --year "$dir/2026.bmd" "1+1"
# sql-exec says what the name is (a pipe, a device, a folder), and why a file did not open.
check "sql-exec on a pipe" 1 "ERROR “$dir/2026.bmd”$what，不能作为数据库打开！" "$qvtool" sql-exec "$dir/2026.bmd" </dev/null
check "sql-exec on a device" 1 "ERROR “/dev/zero”是一个设备，不是普通文件，不能作为数据库打开！" "$qvtool" sql-exec /dev/zero </dev/null
check "sql-exec on a folder" 1 "ERROR “$dir”是一个文件夹，不是普通文件，不能作为数据库打开！" "$qvtool" sql-exec "$dir" </dev/null
printf 'not a database, but long enough to be read as one: %0200d' 0 > "$dir/junk.bmd"
check "sql-exec on no database" 1 "ERROR 打开 “$dir/junk.bmd” 失败：文件不是数据库格式！" "$qvtool" sql-exec "$dir/junk.bmd" </dev/null
check "eval --year of no database" 2 "qvtool eval：打开年度数据文件“$dir/junk.bmd”失败：文件不是数据库格式！" \
  "$qvtool" eval --year "$dir/junk.bmd" "1+1"
# A pipe under a database's journal name: the journal is named with what it is.
printf 'Create Table T(N Long)\n' | "$qvtool" sql-exec "$dir/j.bmd" >/dev/null
mkfifo "$dir/j.bmd-journal"
check "sql-exec with a pipe as its journal" 1 "ERROR 打开 “$dir/j.bmd” 失败：回滚日志“$dir/j.bmd-journal”$what！" \
  "$qvtool" sql-exec "$dir/j.bmd" </dev/null
[[ $failed -eq 0 ]] && echo "qvtool on pipes: ok"
exit $failed
