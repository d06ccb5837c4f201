#!/usr/bin/env bash
# Sets up, builds and runs every test.
#
# In turn: the normal build, two minutes of fuzzing, the same suites built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and last the Debian package installed
# on a clean Debian root. Needs no display: the window's tests run offscreen, and the
# package test starts its own virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== fuzzing the reader and the scans for two minutes"
bash scripts/fuzz.sh 120

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVOR_SANITIZE=ON -DQUELVOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

echo "== the Debian package on a clean Debian 12 root"
bash scripts/package-test.sh
