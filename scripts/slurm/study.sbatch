#!/usr/bin/env bash
#SBATCH --job-name=quiver-study
#SBATCH --cpus-per-task=8
# One slice of a balance study as a task of a Slurm job array: task K of N plays `--shard K/N` into
# $QUIVER_STUDY_OUT/shard-K with one worker per CPU it was given. Queue it with submit_study.sh, which
# also queues the merge that waits for every task.
set -euo pipefail
: "${QUIVER:?the game executable}" "${QUIVER_STUDY_OUT:?the study folder}"
k=${SLURM_ARRAY_TASK_ID:?not a task of a job array}
n=${SLURM_ARRAY_TASK_COUNT:?not a task of a job array}
exec "$QUIVER" simulate --no-progress --shard "$k/$n" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --out "$QUIVER_STUDY_OUT/shard-$k" "$@"
