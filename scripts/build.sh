#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (Release with debug info).
# Usage: scripts/build.sh [extra cmake args]. Uses one job per core; QUIVER_JOBS=N asks for fewer on a
# shared machine (ninja's own default would run more jobs than there are cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="${QUIVER_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build -j "$jobs"
