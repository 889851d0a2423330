#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan in build-fuzz/ (or
# $QV_FUZZ_BUILD_DIR) and runs the report file fuzzer for $1 seconds (default 60),
# starting from the report files of the tests. No single allocation may exceed 4 MB (64 times the largest input).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j 4 --target report_file_fuzzer
corpus="$build/fuzz/corpus"
mkdir -p "$corpus"
cp -n "$root"/tests/report/data/*.QVN "$corpus"/ 2>/dev/null || true
"$build/fuzz/report_file_fuzzer" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=4 \
  -max_len=65536 -timeout=10 -print_final_stats=1
