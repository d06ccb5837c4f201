#!/usr/bin/env bash
# Installs whichever of the packages in packages.txt are missing (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t wanted < <(grep -v '^\s*#' packages.txt | sed 's/\s*$//' | grep -v '^$')
missing=()
for pkg in "${wanted[@]}"; do
  # Node.js builds from elsewhere ship npm inside the nodejs package, and Debian's npm
  # would conflict with them.
  if [ "$pkg" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser player, exactly the version and bytes in the lockfile; nothing is fetched later.
# npm ci checks each file against the lockfile's integrity hash.
locked=$(node -p "require('./player/package-lock.json').packages['node_modules/@ruffle-rs/ruffle'].version")
present=$(node -p "try { require('./player/node_modules/@ruffle-rs/ruffle/package.json').version } catch (e) { '' }")
if [ "$locked" != "$present" ]; then
  echo "Unpacking the browser player (npm ci in player/)"
  (cd player && npm ci --ignore-scripts --no-audit --no-fund)
fi
