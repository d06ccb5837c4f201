#!/usr/bin/env bash
# Sets up, builds and starts Quelvor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/app/quelvor ]; then
  # Started in its own folder, where its help page lies.
  cd build/app
  exec ./quelvor
fi
exec build/cli/quelvor-cli "$@"
