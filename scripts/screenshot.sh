#!/usr/bin/env bash
# Draws the window as it starts into docs/screenshot.png.
#
# It runs under a virtual X display, and the picture is the README's. BUILD_DIR picks
# the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target quelvor-screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build/app/quelvor-screenshot" docs/screenshot.png
echo "docs/screenshot.png written"
