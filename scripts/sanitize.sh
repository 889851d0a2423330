#!/usr/bin/env bash
# Builds the program and every test under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ (or $QV_SANITIZE_BUILD_DIR) and runs the whole suite there (arguments go
# to ctest). Any memory error or undefined behaviour ends its test with a failure and the
# sanitizer's report on the test's output. Two checks of an address-space limit test it
# another way there (or say they were skipped): the sanitizers reserve their shadow memory
# for the whole address space, so no limit can be set under them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_SANITIZE_BUILD_DIR:-$root/build-asan}"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-g1 -DCMAKE_CXX_FLAGS=-g1 -DQV_SANITIZE=ON >/dev/null
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Leaks are not looked for: Qt and the fonts library keep caches for the whole process.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --output-on-failure -j "$(nproc)" --timeout 1500 "$@"
