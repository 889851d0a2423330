#!/usr/bin/env bash
# The spreadsheet baseline of bench_report_calc_bench: LibreOffice Calc (Debian package
# libreoffice-calc-nogui) recalculating the same 10,000 formulas on load.
#
#   build/bench/bench_report_calc_bench        # writes the workbooks and F5's values
#   bench/calc_baseline.sh [dir]               # dir: as the bench ($QV_CALC_BENCH_DIR or /tmp/qv_calc_bench)
#
# Times `soffice --headless --convert-to csv` on calc.xlsx and on empty.xlsx, five runs
# each, in a throwaway profile set to recalculate every file on load; Calc's figure is
# the median difference. The CSV must hold the values F5 wrote, to the cent, or the run
# does not count. Prints Calc's time, F5's, and the ratio Calc ÷ F5 (also with the .QVN
# load added to F5).
set -euo pipefail

dir="${1:-${QV_CALC_BENCH_DIR:-/tmp/qv_calc_bench}}"
for f in calc.xlsx empty.xlsx f5.csv f5_seconds.txt; do
  [[ -f "$dir/$f" ]] || { echo "missing $dir/$f: run bench_report_calc_bench first" >&2; exit 1; }
done
command -v soffice >/dev/null || { echo "soffice missing: apt-get install libreoffice-calc-nogui" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
profile="$work/profile"
mkdir -p "$profile/user"
# Recalculate on load: always, for Excel 2007+ files and for ODF files alike.
cat > "$profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
run() {  # file -> seconds
  local start end
  start=$(date +%s.%N)
  soffice -env:UserInstallation="file://$profile" --headless --convert-to csv --outdir "$work/out" "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
# One run to set up the profile, not counted.
run "$dir/empty.xlsx" >/dev/null

full=() ; empty=()
for i in 1 2 3 4 5; do
  full+=("$(run "$dir/calc.xlsx")")
  empty+=("$(run "$dir/empty.xlsx")")
done

python3 - "$work/out/calc.csv" "$dir/f5.csv" "$dir/f5_seconds.txt" "${full[@]}" "${empty[@]}" <<'PY'
import csv, statistics, sys
calc_csv, f5_csv, f5_times = sys.argv[1:4]
times = [float(t) for t in sys.argv[4:]]
full, empty = times[:5], times[5:]
rows = list(csv.reader(open(calc_csv, encoding="utf-8")))
ours_rows = list(csv.reader(open(f5_csv, encoding="utf-8")))
bad = 0
for r, line in enumerate(ours_rows):
    for c, text in enumerate(line):
        ours = float(text) if text else 0.0
        theirs = float(rows[r][20 + c] or 0)
        if abs(round(theirs, 2) - ours) > 0.005:
            bad += 1
            if bad <= 5:
                print(f"row {r + 1} column {c + 21}: F5 {text!r}, Calc {rows[r][20 + c]!r}")
if bad:
    sys.exit(f"{bad} values differ: this run does not count")
seconds = dict(line.split() for line in open(f5_times))
calc = statistics.median(full) - statistics.median(empty)
f5, f5_load = float(seconds["f5"]), float(seconds["f5_with_load"])
print(f"Calc recalculation: {calc:.3f} s (median {statistics.median(full):.3f} s - empty {statistics.median(empty):.3f} s)")
print(f"F5: {f5:.3f} s, with the .QVN load: {f5_load:.3f} s; all {len(ours_rows) * len(ours_rows[0])} values agree to the cent")
print(f"Calc / F5 = {calc / f5:.1f}; Calc / (load + F5) = {calc / f5_load:.1f}")
PY
