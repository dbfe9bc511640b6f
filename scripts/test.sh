#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             the normal build in build/
#   scripts/test.sh --sanitize  a clang build in build-sanitize/ under AddressSanitizer and
#                               UndefinedBehaviorSanitizer: the whole suite and a short headless play,
#                               failing on the first report; the same build also holds the fuzz
#                               targets, so that CI's fuzz smoke needs no build of its own
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--sanitize" ]; then
  bash scripts/build.sh
  python3 tools/check_layers.py  # every include and forward declaration in src/ points down the layers
  cd build
  ctest --output-on-failure -j "$(nproc)"
  exit 0
fi

jobs="${QUIVER_JOBS:-$(nproc)}"  # CI uses every core; a shared machine may ask for fewer
QUIVER_DEPS_EXTRA="clang libclang-rt-14-dev" bash scripts/deps.sh
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUIVER_SANITIZE=ON -DQUIVER_FUZZ=ON -DQUIVER_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
# A short play: the splash, the menu, a run started and a few shots.
play=$(mktemp -d)
trap 'rm -rf "$play"' EXIT
printf '7.0 press 640 175\n7.1 release 640 175\n10 press 300 300\n10.4 move 200 250\n10.6 release 200 250\n' >"$play/input.txt"
build-sanitize/quiver --headless --seed 1 --seconds 16 --data-dir "$play/data" --input "$play/input.txt" \
  --screenshot "15:$play/stage.png"
echo "sanitizer run: no reports"
