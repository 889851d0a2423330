#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan in build-fuzz/ (or
# $QV_FUZZ_BUILD_DIR) and runs one for $1 seconds (default 60): $2 is "report" (the
# report file readers, the default), "backup" (the backup archive reader), "render"
# (the report window's drawing of cells, panes and printed pages) or "editor" (keys,
# typing, mouse, pastes, row/column changes and undo in a report) or "exchange" (report
# data files from another unit restored, listed and loaded into a year file) or "formula"
# (the detail table's y/f/n formulas over posting groups, with and without their index) or
# "slips" (overlay layouts of the slip forms filled and drawn, notices grouped) or "lastyear"
# (the budget report's previous year file read by its grouped queries) or "budget" (units'
# department-budget files read for the import) or "summary" (summary programs parsed and
# expanded over a folder tree) or "params" (the remembered parameter texts of an indicator
# document kind), starting from the same seeds as the harness tests of the ordinary build
# (the files of the tests, fuzz/*seeds*, and the files fuzz_seed_maker makes). No single
# allocation may exceed 4 MB (64 times the largest input).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
which="${2:-report}"
made="$build/fuzz/seeds"
case "$which" in
  report) target=report_file_fuzzer; seeds="$root/tests/report/data" ;;
  backup) target=backup_archive_fuzzer; seeds="$root/tests/shell/data" ;;
  render) target=report_render_fuzzer; seeds="$root/tests/report/data" ;;
  editor) target=report_editor_fuzzer; seeds="$root/tests/report/data" ;;
  exchange) target=report_exchange_fuzzer; seeds="$made/report_exchange" ;;
  formula) target=detail_formula_fuzzer; seeds="$root/fuzz/formula_seeds" ;;
  slips) target=slip_layout_fuzzer; seeds="$root/fuzz/slip_layout_seeds" ;;
  lastyear) target=previous_year_fuzzer; seeds="$made/previous_year" ;;
  budget) target=budget_file_fuzzer; seeds="$made/budget_file" ;;
  summary) target=summary_program_fuzzer; seeds="$root/fuzz/seeds/summary_program" ;;
  params) target=indicator_parameters_fuzzer; seeds="$made/indicator_parameters" ;;
  *) echo "usage: $0 [seconds] [report|backup|render|editor|exchange|formula|slips|lastyear|budget|summary|params]" >&2
     exit 2 ;;
esac
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j 4 --target "$target" fuzz_seed_maker
"$build/fuzz/fuzz_seed_maker" "$made"
corpus="$build/fuzz/corpus-$which"
mkdir -p "$corpus"
find "$seeds" -maxdepth 1 -type f -exec cp -n {} "$corpus"/ \;
"$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=4 \
  -max_len=65536 -timeout=10 -print_final_stats=1
