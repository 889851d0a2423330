#!/usr/bin/env bash
# Exports a report file with qvtool report-export as text and as a workbook.
set -euo pipefail
qvtool="$1"
report="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() { echo "FAIL: $1"; echo "--- expected"; echo "$2"; echo "--- got"; echo "$3"; exit 1; }

got="$("$qvtool" report-export "$report" "$dir/r.txt")"
[[ "$got" == "$dir/r.txt" ]] || fail "text path" "$dir/r.txt" "$got"
[[ -s "$dir/r.txt" ]] || fail "text written" "a file" "nothing"
"$qvtool" report-export "$report" "$dir/r.xlsx" --state 1 >/dev/null
unzip -p "$dir/r.xlsx" xl/worksheets/sheet1.xml | grep -q "<sheetData>" || fail "workbook" "a worksheet" "none"
if "$qvtool" report-export "$report" "$dir/r.csv" 2>/dev/null; then fail "other extension" "exit 2" "exit 0"; fi
if "$qvtool" report-export "$report" "$dir/none/r.txt" 2>"$dir/err"; then fail "missing folder" "exit 1" "exit 0"; fi
grep -q "写文件“$dir/none/r.txt”失败：" "$dir/err" || fail "message" "写文件…失败：" "$(cat "$dir/err")"
echo "qvtool report-export: ok"
