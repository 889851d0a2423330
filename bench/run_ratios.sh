#!/usr/bin/env bash
# Runs every bench whose ratio the speed goals name, one after another, and prints each
# ratio with its spread: the books against ledger and hledger, the ledger windows, the
# start-up against a bare Qt program, F5 against LibreOffice Calc, the database layer and
# the grid view and the department budget table, 数据恢复 against the engine's own row load
# and page restore. Run it on a quiet machine; each ratio comes from paired runs (paired.h).
#
#   bench/run_ratios.sh [build folder]        (default: build)
#
# Needs ledger and hledger (scripts/deps.sh) and, for F5, libreoffice-calc-nogui and
# python3-uno (Calc's recalculation is timed inside Calc, F5 inside the bench).
# QV_BENCH_PAIRS sets the number of pairs of every bench; QV_BENCH_SEEDS the seeds of the
# books' data sets ("20260101 7" by default).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_books_bench bench_ledger_windows_bench bench_startup_bench \
  bench_report_calc_bench bench_db_bench bench_docframe_bench bench_indicators_bench bench_restore_bench qvtool >/dev/null || exit 1

lines() { grep -E "quartiles|no ratio|figures|not installed|differ|memory|Calc|window did not" || true; }
section() { echo; echo "== $1"; }

# The books and the ledger windows on data sets of each seed of QV_BENCH_SEEDS (two by
# default), so that no figure rests on one data set.
seeds="${QV_BENCH_SEEDS:-20260101 7}"
for seed in $seeds; do
  section "books: qvtool books-balances against ledger and hledger (seed $seed)"
  QV_BOOKS_SEED="$seed" "$build/bench/bench_books_bench" 2>&1 | lines
  for size in 100000 250000 1000000; do
    section "books on a wide chart (11,760 accounts), $size lines (seed $seed)"
    QV_BOOKS_SEED="$seed" QV_BOOKS_LINES="$size" QV_BOOKS_WIDE=1 "$build/bench/bench_books_bench" 2>&1 | lines
  done
  section "ledger windows: a long session, then first screen (and every row) against the plain read of what it shows (seed $seed)"
  QV_BOOKS_SEED="$seed" "$build/bench/bench_ledger_windows_bench" 2>&1 | lines
done
section "start-up to the sign-in dialog against a bare Qt program"
"$build/bench/bench_startup_bench" 2>&1 | lines
# ---- F5 against LibreOffice Calc: the six shapes of one seed (QV_CALC_SEED, else one
# drawn now and printed), each on the open report, first after opening and with the file
# read; the F5s on the open report of the even and the odd rounds apart.
calc_seed="${QV_CALC_SEED:-$(( $(date +%s) % 1000000007 ))}"
section "F5 against LibreOffice Calc (generated shapes of seed $calc_seed)"
dir="$(mktemp -d)"
QV_CALC_SEED="$calc_seed" QV_CALC_BENCH_DIR="$dir" "$build/bench/bench_report_calc_bench" --benchmark_filter=NONE \
  >/dev/null 2>&1
QV_CALC_SEED="$calc_seed" "$root/bench/calc_baseline.sh" "$dir" "$build/bench/bench_report_calc_bench" 2>&1 |
  grep -E "^==|quartiles|no ratio|differ|in turns|missing|does not count" || true
rm -rf "$dir"
# ---- end of F5
section "database layer against plain SQLite"
"$build/bench/bench_db_bench" 2>&1 | lines
# 数据备份 of a 2,500,000-line year against the engine's own copy of the file, and another
# program's saves beside it (the scratch files, about 1.5 GB, in $TMPDIR).
cmake --build "$build" --target bench_backup_bench >/dev/null || exit 1
section "数据备份 against the engine's .backup, and saves beside a backup"
"$build/bench/bench_backup_bench" 2>&1 | grep -E "quartiles|no ratio|saves beside|year file|archive:" || true
section "department budget table against a plain read"
"$build/bench/bench_indicators_bench" 2>&1 | lines
section "grid view"
"$build/bench/bench_docframe_bench" 2>&1 | lines
section "数据恢复 against the engine's row load (indexes after) and page restore"
"$build/bench/bench_restore_bench" 2>&1 | lines
