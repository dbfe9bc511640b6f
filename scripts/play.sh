#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Without a display it plays headlessly for a while
# and writes screenshots. Extra arguments go to the game (see `build/quiver --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/quiver "$@"
fi
out="${TMPDIR:-/tmp}/quiver-shots"
mkdir -p "$out"
echo "No display found: running headlessly for 12 s and writing screenshots to $out"
build/quiver --headless --seconds 12 --seed 1 \
  --screenshot "1.5:$out/splash.png" --screenshot "7.5:$out/menu.png" "$@"
echo "Screenshots: $out/splash.png $out/menu.png"
