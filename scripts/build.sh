#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Usage: scripts/build.sh [extra cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build
