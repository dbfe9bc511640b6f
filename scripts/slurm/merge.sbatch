#!/usr/bin/env bash
#SBATCH --job-name=quiver-merge
#SBATCH --cpus-per-task=1
# Joins the shards of a study (every task of the array has ended well) into $QUIVER_STUDY_OUT/merged. A
# study with --vary has one folder per value in each shard: each value is merged on its own, and two values
# are then compared in merged/.
set -euo pipefail
: "${QUIVER:?the game executable}" "${QUIVER_STUDY_OUT:?the study folder}"
shopt -s nullglob
out="$QUIVER_STUDY_OUT"
if [ -f "$out/shard-1/runs.jsonl" ]; then
  exec "$QUIVER" simulate --merge "$out"/shard-*/runs.jsonl --out "$out/merged"
fi
values=()
for d in "$out"/shard-1/*/; do
  value=$(basename "$d")
  [ -f "$d/runs.jsonl" ] || continue
  "$QUIVER" simulate --merge "$out"/shard-*/"$value"/runs.jsonl --out "$out/merged/$value"
  values+=("$out/merged/$value")
done
[ ${#values[@]} -gt 0 ] || { echo "no shard results under $out" >&2; exit 1; }
if [ ${#values[@]} -eq 2 ]; then
  "$QUIVER" simulate --compare "${values[0]}" "${values[1]}" --out "$out/merged"
fi
