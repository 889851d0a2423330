#!/usr/bin/env bash
# Runs qvtool's SQL subcommands on a scratch file and compares their output.
set -euo pipefail
qvtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export QV_DBPASSWORDS="$dir/pw.conf"
printf 'current=test-current\nolder=test-older\n' > "$QV_DBPASSWORDS"

fail() { echo "FAIL: $1"; echo "--- expected"; echo "$2"; echo "--- got"; echo "$3"; exit 1; }

got="$(printf 'Select Cs From SysCsTab\n\n;\n' | "$qvtool" sql-translate || true)"
first="$(echo "$got" | sed -n 1p)"
[[ "$first" =~ ^SELECT\ Cs\ FROM\ SysCsTab$ || "$first" == "Select Cs From SysCsTab" ]] || fail "translate" "SELECT Cs FROM SysCsTab" "$got"
[[ "$(echo "$got" | wc -l)" -eq 2 ]] || fail "translate line count" "2 lines" "$got"
[[ "$(echo "$got" | sed -n 2p)" == ERROR\ * ]] || fail "translate error" "ERROR ..." "$got"

expected=$'OK 0\nOK 1\nOK 1\nCs\tExpr1001\n9001\ta\n7\tb\nERROR'
got="$(printf '%s\n' \
  "Create Table SysCsTab(Cs Long, CsVal Char(20))" \
  "Insert Into SysCsTab(Cs,CsVal) Values(9001,'a  ')" \
  "Insert Into SysCsTab(Cs,CsVal) Values(7,'b')" \
  "Select Cs, Rtrim(CsVal) From SysCsTab Order By CsVal" \
  "Insert Into Nowhere(Cs) Values(1)" | "$qvtool" sql-exec "$dir/t.db" || true)"
got_cut="$(echo "$got" | sed 's/^ERROR .*/ERROR/')"
[[ "$got_cut" == "$expected" ]] || fail "exec" "$expected" "$got"
# A link to nothing is refused, and the file it names is not made.
ln -s "$dir/nowhere.db" "$dir/dangling.db"
got="$(printf 'Select 1\n' | "$qvtool" sql-exec "$dir/dangling.db" || true)"
expected="ERROR “$dir/dangling.db”是一个指向不存在的文件的符号链接，不能作为数据库打开！"
[[ "$got" == "$expected" ]] || fail "dangling link" "$expected" "$got"
[[ ! -e "$dir/nowhere.db" ]] || fail "dangling link's target" "not made" "$(ls -l "$dir")"

# A file that cannot be read is said so, with the cause (the super-user runs it without
# the right to read every file).
cp "$dir/t.db" "$dir/closed.db"
chmod 000 "$dir/closed.db"
as=()
[[ "$(id -u)" -eq 0 ]] && as=(setpriv --bounding-set=-dac_override,-dac_read_search)
got="$(printf 'Select 1\n' | "${as[@]}" "$qvtool" sql-exec "$dir/closed.db" || true)"
expected="ERROR 不能使用 “$dir/closed.db”：无法读取（没有权限）！"
[[ "$got" == "$expected" ]] || fail "unreadable file" "$expected" "$got"
echo "qvtool sql commands: ok"
