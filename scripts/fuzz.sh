#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan in build-fuzz/ (or
# $QV_FUZZ_BUILD_DIR) and runs one for $1 seconds (default 60): $2 is "report" (the
# report file readers, the default), "backup" (the backup archive reader), "render"
# (the report window's drawing of cells, panes and printed pages) or "editor" (keys,
# typing, mouse, pastes, row/column changes and undo in a report) or "exchange" (report
# data files from another unit restored, listed and loaded into a year file) or "formula"
# (the detail table's y/f/n formulas over posting groups, with and without their index) or
# "slips" (overlay layouts of the slip forms filled and drawn, notices grouped) or "lastyear"
# (the budget report's previous year file read by its grouped queries), starting from the
# files of the tests. No single allocation may exceed 4 MB (64 times the
# largest input).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
which="${2:-report}"
case "$which" in
  report) target=report_file_fuzzer; seeds=("$root"/tests/report/data/*.QVN) ;;
  backup) target=backup_archive_fuzzer; seeds=("$root"/tests/shell/data/*.bak) ;;
  render) target=report_render_fuzzer; seeds=("$root"/tests/report/data/*.QVN) ;;
  editor) target=report_editor_fuzzer; seeds=("$root"/tests/report/data/*.QVN) ;;
  exchange) target=report_exchange_fuzzer; seeds=("$root"/tests/report/data/*.bbdata) ;;
  formula) target=detail_formula_fuzzer; seeds=("$root"/fuzz/formula_seeds/*) ;;
  slips) target=slip_layout_fuzzer; seeds=("$root"/fuzz/slip_layout_seeds/*) ;;
  lastyear) target=previous_year_fuzzer; seeds=() ;;
  *) echo "usage: $0 [seconds] [report|backup|render|editor|exchange|formula|slips|lastyear]" >&2; exit 2 ;;
esac
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j 4 --target "$target"
corpus="$build/fuzz/corpus-$which"
mkdir -p "$corpus"
cp -n "${seeds[@]}" "$corpus"/ 2>/dev/null || true
"$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=4 \
  -max_len=65536 -timeout=10 -print_final_stats=1
