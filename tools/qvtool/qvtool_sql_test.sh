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
echo "qvtool sql commands: ok"
