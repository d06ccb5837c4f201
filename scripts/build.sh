#!/usr/bin/env bash
# Configures and builds into build/.
#   bash scripts/build.sh        # everything: the programs, every test suite, the benchmarks
#   bash scripts/build.sh run    # only what running the programs and packaging them need
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
case "${1:-all}" in
  all) extras=ON ;;
  run) extras=OFF ;;
  *) echo "usage: bash scripts/build.sh [run]" >&2; exit 2 ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVOR_BUILD_TESTS=$extras -DQUELVOR_BUILD_BENCH=$extras
cmake --build build -j "$(nproc)"
