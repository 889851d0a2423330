#!/usr/bin/env bash
# qvtool eval --year: the program's evaluator on a scratch year file.
set -euo pipefail
qvtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export QV_DBPASSWORDS="$dir/pw.conf"
printf 'current=test-current\n' > "$QV_DBPASSWORDS"

fail() { echo "FAIL: $1"; echo "--- expected"; echo "$2"; echo "--- got"; echo "$3"; exit 1; }

printf '%s\n' \
  "Create Table SYSTAB(NA Char(40), KJ Char(8), T1 Char(8))" \
  "Insert Into SYSTAB(NA,KJ,T1) Values('测试单位','k','t')" \
  "Create Table bbInfo7(nNo Long, sSubNo Char(15), sNa Char(60), srptNo Char(20))" \
  "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'','a','')" \
  "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'01','b','')" | "$qvtool" sql-exec "$dir/2026.bmd" >/dev/null

check() {
  local got
  got="$("$qvtool" eval --year "$dir/2026.bmd" "$1" || true)"
  [[ "$got" == "$2" ]] || fail "$1" "$2" "$got"
}
check 'sql("Select Count(*) From bbInfo7 Where nNo=5",0)' "2"
check 'co()+"/"+zw()' "测试单位/$dir/2026.bmd"
check 'sql("Delete From bbInfo7",0)' "$(printf 'error -213: 数据查询出错：记录集只能打开查询语句：Delete From bbInfo7 (position 28)')"
check 'pzt(1)' "error -7: pzt(1)：函数名出错！ (position 6)"
check 'sql("Select Count(*) From bbInfo7",0)' "2"
echo "qvtool eval --year: ok"
