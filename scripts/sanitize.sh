#!/usr/bin/env bash
# Builds the program and its tests under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ (or $QV_SANITIZE_BUILD_DIR) and runs the tests there. Any memory error or
# undefined behaviour ends its process with a failure; the report of every process (a
# program a test starts included) is written into sanitizer-logs/ of the build folder and
# shown at the end, and any report fails the run. Two checks of an address-space limit test it another way there (or say
# they were skipped): the sanitizers reserve their shadow memory for the whole address
# space, so no limit can be set under them.
#
#   scripts/sanitize.sh [FOLDER...] [ctest arguments]
#
# FOLDER names a folder of tests: foundation, shell, ui, ... (the folders of tests/), or
# tools/qvtool or fuzz. Given folders, only their test programs (and the programs those
# run) are built, and only their tests run; without one, everything is built and the
# whole suite runs. Arguments after the folders go to ctest (-R pattern, -j N: how many
# tests run at once, every core unless given). QV_JOBS: how many compilations run at
# once (every core unless given). How long a run takes and the room it needs:
# tests/README.md, "Under the sanitizers".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_SANITIZE_BUILD_DIR:-$root/build-asan}"

folders=()
while [[ $# -gt 0 && "$1" != -* ]]; do
  if [[ -d "$root/tests/$1" ]]; then
    folders+=("tests/$1")
  elif [[ -d "$root/$1" ]]; then
    folders+=("$1")
  else
    echo "sanitize.sh: no folder of tests “$1” (tests/$1 or $1)" >&2
    exit 2
  fi
  shift
done

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-g1 -DCMAKE_CXX_FLAGS=-g1 -DQV_SANITIZE=ON >/dev/null
if [[ ${#folders[@]} -eq 0 ]]; then
  cmake --build "$build" -j "${QV_JOBS:-$(nproc)}"
else
  # The generator's target of a folder builds every program made there, with what they
  # depend on (the libraries, and the programs the tests start).
  targets=()
  for folder in "${folders[@]}"; do targets+=(--target "$folder/all"); done
  cmake --build "$build" -j "${QV_JOBS:-$(nproc)}" "${targets[@]}"
fi

export QT_QPA_PLATFORM=offscreen
# Leaks are not looked for: Qt and the fonts library keep caches for the whole process.
# String functions are checked as the C library defines them: strict_string_checks made
# a false report inside the X keyboard library, which is not built with the sanitizers.
# Every process writes its report into a file of its own under sanitizer-logs/ (named by
# the sanitizer and the process number), so that the report of a program a test starts is
# kept even where the test does not look at how that program ended; the files are shown
# and counted at the end, and any one of them fails the run.
logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:log_path=$logs/asan:log_exe_name=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan:log_exe_name=1}"
status=0
if [[ ${#folders[@]} -eq 0 ]]; then
  (cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 1500 "$@") || status=1
else
  for folder in "${folders[@]}"; do
    ctest --test-dir "$build/$folder" --output-on-failure -j "$(nproc)" --timeout 1500 "$@" || status=1
  done
fi
reports=("$logs"/*)
if [[ -e "${reports[0]}" ]]; then
  for report in "${reports[@]}"; do
    echo "=== $(basename "$report")"
    cat "$report"
  done
  echo "sanitize.sh: ${#reports[@]} sanitizer report(s) in $logs" >&2
  status=1
fi
exit $status
