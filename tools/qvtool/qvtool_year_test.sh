#!/usr/bin/env bash
# Makes year files with qvtool year-new in a scratch folder and looks into them.
set -euo pipefail
qvtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export QV_DBPASSWORDS="$dir/pw.conf" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
printf 'current=test-current\nolder=test-older\n' > "$QV_DBPASSWORDS"

fail() { echo "FAIL: $1"; echo "--- expected"; echo "$2"; echo "--- got"; echo "$3"; exit 1; }

got="$("$qvtool" year-new "$dir/set" 2026 2>/dev/null)"
[[ "$got" == "$dir/set/2026.bmd" ]] || fail "path" "$dir/set/2026.bmd" "$got"
printf '%s\n' "Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('1001','现金',1,'0','0')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('03','20260301','0001','1001',1,25,'4')" |
  "$qvtool" sql-exec "$dir/set/2026.bmd" >/dev/null
"$qvtool" year-new "$dir/set" 2027 >/dev/null 2>&1 || fail "second year" "exit 0" "exit $?"
expected=$'Expr1000\n2027\nExpr1000\tExpr1001\n1001\t25'
got="$(printf '%s\n' "Select Max(PY) From SYSTAB" "Select Rtrim(KNO),Sum(MY) From P0 Where CER='' Group By KNO" |
  "$qvtool" sql-exec "$dir/set/2027.bmd")"
[[ "$got" == "$expected" ]] || fail "carried over" "$expected" "$got"
if "$qvtool" year-new "$dir/set" 2027 2>/dev/null; then fail "existing year" "exit 1" "exit 0"; fi
echo "qvtool year-new: ok"
