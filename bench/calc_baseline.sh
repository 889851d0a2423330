#!/usr/bin/env bash
# The spreadsheet baseline of bench_report_calc_bench: LibreOffice Calc (Debian package
# libreoffice-calc-nogui) recalculating the same 36,000 formulas on load.
#
#   build/bench/bench_report_calc_bench        # writes the workbooks and F5's values
#   bench/calc_baseline.sh [dir] [bench]       # dir: as the bench ($QV_CALC_BENCH_DIR or
#                                              # /tmp/qv_calc_bench); bench: the program
#                                              # (default build/bench/bench_report_calc_bench)
#
# Each round times `soffice --headless --convert-to csv` on calc.xlsx and on empty.xlsx
# (in turns, the order alternating) in a throwaway profile set to recalculate every file
# on load, and F5 once more (QV_CALC_ONCE=1); Calc's recalculation is the difference of
# its two times. Seven rounds ($QV_BENCH_PAIRS); the ratio Calc ÷ F5 is the median of the
# rounds' ratios, printed with its quartiles. A run whose Calc time is not above its noise
# (the spread of the two soffice times) is refused, and so is one whose CSV does not
# hold the values F5 wrote, to the cent.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-${QV_CALC_BENCH_DIR:-/tmp/qv_calc_bench}}"
bench="${2:-$root/build/bench/bench_report_calc_bench}"
rounds="${QV_BENCH_PAIRS:-7}"
for f in calc.xlsx empty.xlsx f5.csv; do
  [[ -f "$dir/$f" ]] || { echo "missing $dir/$f: run bench_report_calc_bench first" >&2; exit 1; }
done
[[ -x "$bench" ]] || { echo "missing $bench" >&2; exit 1; }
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
soffice_run() {  # file -> seconds
  local start end
  start=$(date +%s.%N)
  soffice -env:UserInstallation="file://$profile" --headless --convert-to csv --outdir "$work/out" "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
f5_run() {  # -> seconds of one F5 (the best of three in one process)
  QV_CALC_ONCE=1 "$bench" | awk '/^f5 / { print $2 }'
}
# One run to set up the profile, not counted.
soffice_run "$dir/empty.xlsx" >/dev/null

full=(); empty=(); f5=()
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    empty+=("$(soffice_run "$dir/empty.xlsx")")
    full+=("$(soffice_run "$dir/calc.xlsx")")
  else
    full+=("$(soffice_run "$dir/calc.xlsx")")
    empty+=("$(soffice_run "$dir/empty.xlsx")")
  fi
  f5+=("$(f5_run)")
done

python3 - "$work/out/calc.csv" "$dir/f5.csv" "$rounds" "${full[@]}" "${empty[@]}" "${f5[@]}" <<'PY'
import csv, statistics, sys
calc_csv, f5_csv, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = [float(t) for t in sys.argv[4:]]
full, empty, f5 = times[:rounds], times[rounds:2 * rounds], times[2 * rounds:]
rows = list(csv.reader(open(calc_csv, encoding="utf-8")))
ours_rows = list(csv.reader(open(f5_csv, encoding="utf-8")))
first = len(rows[0]) - len(ours_rows[0])  # the formula columns follow the inputs
bad = 0
for r, line in enumerate(ours_rows):
    for c, text in enumerate(line):
        ours = float(text) if text else 0.0
        theirs = float(rows[r][first + c] or 0)
        if abs(round(theirs, 2) - ours) > 0.005:
            bad += 1
            if bad <= 5:
                print(f"row {r + 1} column {first + c + 1}: F5 {text!r}, Calc {rows[r][first + c]!r}")
if bad:
    sys.exit(f"{bad} values differ: this run does not count")

def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]

calc = [f - e for f, e in zip(full, empty)]
_, calc_median, _ = quartiles(calc)
fq1, _, fq3 = quartiles(full)
eq1, _, eq3 = quartiles(empty)
noise = (fq3 - fq1) + (eq3 - eq1)
print(f"Calc recalculation: {calc_median:.3f} s (soffice {statistics.median(full):.3f} s on the formulas, "
      f"{statistics.median(empty):.3f} s on an empty book; noise {noise:.3f} s); "
      f"F5: {statistics.median(f5):.3f} s; all {len(ours_rows) * len(ours_rows[0])} values agree to the cent")
if calc_median <= 0 or calc_median <= noise:
    print(f"Calc / F5: no ratio: the baseline is below its noise ({rounds} rounds)")
    sys.exit(1)
low, median, high = quartiles([c / f for c, f in zip(calc, f5)])
spread = (high - low) / 2 / median * 100
print(f"Calc / F5: {median:.1f} (quartiles {low:.1f}-{high:.1f}, spread ±{spread:.1f}%, {rounds} rounds) goal >= 20")
PY
