#!/usr/bin/env bash
# Builds the fuzz target with clang and fuzzes the reader and the scans.
#
# The build uses AddressSanitizer and UndefinedBehaviorSanitizer; the run lasts SECONDS
# seconds (default 120), seeded with the seed corpus in fuzz/corpus (small inputs that
# reach every branch an earlier run reached) and every XML file of the tests and the
# sample game. A crash leaves its input in build-fuzz/ and fails.
#   bash scripts/fuzz.sh 3600      # an hour
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
seconds="${1:-120}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVOR_FUZZ=ON \
  -DQUELVOR_BUILD_APP=OFF -DQUELVOR_BUILD_TESTS=OFF -DQUELVOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target quelvor-fuzz
corpus=build-fuzz/corpus
mkdir -p "$corpus"
cp fuzz/corpus/* "$corpus"/
find tests examples -name '*.xml' -type f -exec cp {} "$corpus"/ \; 2>/dev/null || true
cd build-fuzz
ASAN_OPTIONS=detect_leaks=1 ./fuzz/quelvor-fuzz -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus
