#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
python3 tools/check_layers.py  # every include in src/ points down the README's layers
cd build
ctest --output-on-failure -j "$(nproc)"
