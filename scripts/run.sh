#!/usr/bin/env bash
# Sets up, builds and starts Quelvor.
#
# Installs only what building and running need, and builds only the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
bash scripts/install-deps.sh run
bash scripts/build.sh run
if [ -x build/app/quelvor ]; then
  # Started in its own folder, where its help page lies.
  cd build/app
  exec ./quelvor
fi
exec build/cli/quelvor-cli "$@"
