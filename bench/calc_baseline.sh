#!/usr/bin/env bash
# The spreadsheet baseline of bench_report_calc_bench: LibreOffice Calc (Debian packages
# libreoffice-calc-nogui and python3-uno) recalculating the same formulas, shape by shape
# ("bench", "mixed", "columns", "chain", "cross", "xget"; $QV_CALC_SHAPES names fewer; the bench
# and the files must be of one $QV_CALC_SEED).
#
#   build/bench/bench_report_calc_bench        # writes the workbooks and F5's values
#   bench/calc_baseline.sh [dir] [bench]       # dir: as the bench ($QV_CALC_BENCH_DIR or
#                                              # /tmp/qv_calc_bench; a folder per shape);
#                                              # bench: the program (default
#                                              # build/bench/bench_report_calc_bench)
#
# Both sides are timed inside their own process, so that neither start-up is in the
# figures: a headless Calc holding calc.xlsx open recalculates every formula
# (calculateAll) and the bench runs one F5, in turns, the order alternating round by
# round (bench/calc_recalc.py); and Calc opening calc.xlsx (recalculating on load) less
# opening empty.xlsx against F5 with the report file read first, the measure of the first
# baseline without the start-ups (with QV_CALC_PROCESS_ROUNDS=N also that baseline itself,
# whole soffice processes, which soffice's start-up buries on this machine). Thirty-one
# rounds ($QV_BENCH_PAIRS), so that the median holds still from run to run; the ratio
# Calc ÷ F5 is the median of the rounds' ratios, printed with its quartiles. A run whose
# Calc time is not above its noise is refused, and so is one whose values differ from
# those F5 wrote, to the cent.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-${QV_CALC_BENCH_DIR:-/tmp/qv_calc_bench}}"
bench="${2:-$root/build/bench/bench_report_calc_bench}"
rounds="${QV_BENCH_PAIRS:-31}"
shapes="${QV_CALC_SHAPES:-bench mixed columns chain cross xget}"
for shape in $shapes; do
  for f in calc.xlsx empty.xlsx f5.csv; do
    [[ -f "$dir/$shape/$f" ]] || { echo "missing $dir/$shape/$f: run bench_report_calc_bench first" >&2; exit 1; }
  done
done
[[ -x "$bench" ]] || { echo "missing $bench" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice missing: apt-get install libreoffice-calc-nogui" >&2; exit 1; }
# LibreOffice's uno module belongs to the system Python.
python=/usr/bin/python3
"$python" -c "import uno" 2>/dev/null || { echo "uno missing: apt-get install python3-uno" >&2; exit 1; }
status=0
for shape in $shapes; do
  echo "== shape $shape =="
  QV_CALC_BENCH_DIR="$dir" QV_CALC_SHAPE="$shape" \
    "$python" "$root/bench/calc_recalc.py" "$dir/$shape" "$bench" "$rounds" || status=1
done
exit $status
