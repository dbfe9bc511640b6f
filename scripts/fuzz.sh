#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for the given time, starting from the committed seeds in fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 60 seconds, every target)
# QUIVER_FUZZ_BUILD=DIR uses another build folder that is already configured with QUIVER_FUZZ=ON (CI uses
# build-sanitize). Inputs found along the way stay in DIR/corpus/; a crash leaves its input in DIR and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs="${QUIVER_JOBS:-$(nproc)}"
QUIVER_DEPS_EXTRA="clang libclang-rt-14-dev" bash scripts/deps.sh
out="${QUIVER_FUZZ_BUILD:-build-fuzz}"
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUIVER_FUZZ=ON -DQUIVER_TESTS=OFF -DQUIVER_BENCH=OFF >/dev/null
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  corpus=$out/corpus/$t
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="$PWD/fuzz/$t.dict")
  (cd "$out" && "./$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="./$t-" \
    "${dict[@]}" "corpus/$t" 2>"$t.log") || { tail -40 "$out/$t.log"; echo "$t: CRASH" >&2; exit 1; }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$')
  echo "$t: ${runs:-?} executions in ${seconds} s, no crash"
done
