#!/usr/bin/env bash
# A year file with an opening line and two reviewed vouchers (and one not reviewed):
# qvtool books-balances prints every account's month figures; a line with a row id of
# 20,000,000 is summed within an address space of 400 MB.
set -euo pipefail
qvtool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export QV_DBPASSWORDS="$dir/pw.conf" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
printf 'current=test-current\nolder=test-older\n' > "$QV_DBPASSWORDS"

"$qvtool" year-new "$dir/set" 2026 >/dev/null 2>&1
printf '%s\n' "Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('1001','现金',1,'0','0')" \
  "Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('2001','借款',1,'0','0')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('01','20260101','    ','1001',1,100,'4')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('02','20260210','0001','1001',1,25.5,'4')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('02','20260210','0001','2001',-1,25.5,'4')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('03','20260310','0001','1001',-1,10,'4')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('03','20260310','0001','2001',1,10,'4')" \
  "Insert Into P0(TT,T,CER,KNO,F,MY,MK) Values('03','20260311','0002','1001',1,999,'0')" |
  "$qvtool" sql-exec "$dir/set/2026.bmd" >/dev/null
got="$("$qvtool" books-balances "$dir/set/2026.bmd" | grep -E '^(1001|2001)'$'\t''0[1-4]')"
expected=$'1001\t01\t0.00\t0.00\t100.00\n1001\t02\t25.50\t0.00\t125.50\n1001\t03\t0.00\t10.00\t115.50\n1001\t04\t0.00\t0.00\t115.50\n2001\t01\t0.00\t0.00\t0.00\n2001\t02\t0.00\t25.50\t-25.50\n2001\t03\t10.00\t0.00\t-15.50\n2001\t04\t0.00\t0.00\t-15.50'
if [[ "$got" != "$expected" ]]; then
  echo "FAIL"; echo "--- expected"; echo "$expected"; echo "--- got"; echo "$got"; exit 1
fi

# Run with its standard input closed, the tool reads the same (the engine fills the free
# descriptor with /dev/null before it opens the file).
got="$("$qvtool" books-balances "$dir/set/2026.bmd" <&- | grep -E '^(1001|2001)'$'\t''0[1-4]')"
if [[ "$got" != "$expected" ]]; then
  echo "FAIL (standard input closed)"; echo "--- expected"; echo "$expected"; echo "--- got"; echo "$got"; exit 1
fi

# The sums are sized by the lines, not by the span of their row ids. The sanitizers reserve
# their shadow memory for the whole address space, so no limit can be set under them (the
# books tests check the same bound by the address space the reading adds).
if [[ -n "${QV_SANITIZED:-}" ]]; then
  echo "qvtool books-balances: figures ok; the reading under an address-space limit skipped under the sanitizers"
  exit 77
fi
printf '%s\n' "Insert Into P0(rowid,TT,T,CER,KNO,F,MY,MK) Values(20000000,'04','20260402','0003','1001',1,1,'4')" |
  "$qvtool" sql-exec "$dir/set/2026.bmd" >/dev/null
got="$( (ulimit -v 390625 && "$qvtool" books-balances "$dir/set/2026.bmd") | grep -E '^1001'$'\t''04')"
expected=$'1001\t04\t1.00\t0.00\t116.50'
if [[ "$got" != "$expected" ]]; then
  echo "FAIL (row id 20,000,000 under 400 MB)"; echo "--- expected"; echo "$expected"; echo "--- got"; echo "$got"; exit 1
fi
echo "qvtool books-balances: ok"
