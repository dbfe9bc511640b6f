#!/usr/bin/env bash
# Queues a balance study on a Slurm cluster: a job array of TASKS slices, then a merge that starts when
# every slice has ended well. Prints the two job ids.
# Usage: scripts/slurm/submit_study.sh OUT TASKS [quiver simulate options: --careers, --seed, --vary, ...]
# OUT must be on a file system every node sees; QUIVER (default: build/quiver) likewise. Each slice asks
# for QUIVER_SLURM_CPUS CPUs (default 8) and plays with as many workers.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,5p' "$0" >&2
  exit 2
fi
out="$(realpath -m "$1")"
tasks="$2"
shift 2
quiver="$(realpath "${QUIVER:-$here/../../build/quiver}")"
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
  echo "$out is not empty; choose another folder" >&2
  exit 2
fi
mkdir -p "$out/logs"
export QUIVER="$quiver" QUIVER_STUDY_OUT="$out"
array=$(sbatch --parsable --array="1-$tasks" --cpus-per-task="${QUIVER_SLURM_CPUS:-8}" --output="$out/logs/task-%a.out" --export=ALL \
  "$here/study.sbatch" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --dependency="afterok:$array" --output="$out/logs/merge.out" --export=ALL \
  "$here/merge.sbatch")
merge=${merge%%;*}
echo "$array $merge"
