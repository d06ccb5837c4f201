#!/usr/bin/env bash
# Builds the Debian package build/quelvor_VERSION_ARCH.deb.
#
# It uses CPack's DEB generator on a build of the programs, and installs what building and
# packaging need first (Debian 12, as root). What goes where and the maintainer scripts:
# packaging/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
bash scripts/install-deps.sh run package
# A build tree that is there already is built as it is configured (with the tests, after the
# test command); a new one holds only what the package needs.
if [ -f build/CMakeCache.txt ]; then
  cmake --build build -j "$(nproc)"
else
  bash scripts/build.sh run
fi
(cd build && cpack -G DEB)
version=$(build/cli/quelvor-cli --version)
deb="build/quelvor_${version#quelvor-cli }_$(dpkg --print-architecture).deb"
test -f "$deb"
echo "$deb"
