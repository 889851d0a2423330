#!/usr/bin/env bash
# Builds the database layer and the report library with their tests under clang in
# build-clang/ (or $QV_CLANG_BUILD_DIR) and runs those tests: code that means one thing
# to GCC and another to clang (overload choice, evaluation order) shows here.
#   QV_JOBS=3 scripts/clang-check.sh [gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_CLANG_BUILD_DIR:-$root/build-clang}"
filter="${1:-*}"
# No debug information: the build is only run, and it stays small on the disk.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}" --target foundation_tests report_tests
export QT_QPA_PLATFORM=offscreen
QV_TEST_DATA="$root/tests/foundation/data" "$build/tests/foundation/foundation_tests" --gtest_filter="$filter" --gtest_brief=1
QV_TEST_DATA="$root/tests/report/data" "$build/tests/report/report_tests" --gtest_filter="$filter" --gtest_brief=1
