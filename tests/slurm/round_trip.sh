#!/usr/bin/env bash
# A study spread over a Slurm job array gives the very runs.jsonl the same study gives on one machine. Starts
# a one-node cluster on this machine (munge and Slurm configured in a scratch folder, stopped at the end),
# queues a four-task study with scripts/slurm/submit_study.sh, waits for its merge and compares byte for
# byte. Skips (77) where Slurm is not installed or the daemons cannot run; CI installs both and runs it.
# Usage: tests/slurm/round_trip.sh path/to/quiver
set -uo pipefail
quiver="$(realpath "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
skip() { echo "SKIP: $*"; exit 77; }
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol; do
  command -v "$tool" >/dev/null ||
    skip "$tool is missing; install with QUIVER_DEPS_EXTRA='slurm-wlm munge' bash scripts/deps.sh"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs as their owner only when started as root"

scratch="$(mktemp -d /tmp/quiver-slurm.XXXXXX)"
chmod 700 "$scratch"
stop() {
  for pidfile in "$scratch/slurmd.pid" "$scratch/slurmctld.pid" "$scratch/munged.pid"; do
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  sleep 1
  for pidfile in "$scratch/slurmd.pid" "$scratch/slurmctld.pid" "$scratch/munged.pid"; do
    [ -s "$pidfile" ] && kill -9 "$(cat "$pidfile")" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap stop EXIT
fail() {
  echo "FAIL: $*"
  for log in "$scratch"/*.log "$scratch"/study/logs/*; do
    [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }
  done
  exit 1
}

port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host="$(hostname -s)"
mkdir -p "$scratch/state" "$scratch/spool" "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key" >/dev/null 2>&1 || fail "no munge key"
chmod 600 "$scratch/munge/munge.key"
munged --force --key-file="$scratch/munge/munge.key" --socket="$scratch/munge/munge.socket" \
  --pid-file="$scratch/munged.pid" --log-file="$scratch/munged.log" --seed-file="$scratch/munge/seed" ||
  skip "munged does not start here"
cat >"$scratch/slurm.conf" <<CONF
ClusterName=quiver-test
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmctldPort=$(port)
SlurmdPort=$(port)
AuthType=auth/munge
AuthInfo=socket=$scratch/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
# The node is what this file says, whatever the machine (CI has two cores).
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=quiver Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$scratch/slurm.conf"
slurmctld -c >/dev/null 2>&1 || skip "slurmctld does not start here (see $scratch/slurmctld.log)"
slurmd >/dev/null 2>&1 || skip "slurmd does not start here"
for _ in $(seq 1 60); do
  sinfo -h -o %T 2>/dev/null | grep -qE '^idle' && break
  sleep 0.5
done
sinfo -h -o %T 2>/dev/null | grep -qE '^idle' || skip "the node never came up: $(sinfo -h 2>&1 | head -1)"

study=(--careers 4 --runs-per-career 1 --seed 9)
ids=$(QUIVER="$quiver" QUIVER_SLURM_CPUS=1 bash "$root/scripts/slurm/submit_study.sh" "$scratch/study" 4 \
  "${study[@]}") || fail "the study could not be queued"
merge=${ids##* }
for _ in $(seq 1 600); do
  [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
  sleep 1
done
[ -z "$(squeue -h -o %i)" ] || fail "jobs still queued after 10 minutes: $(squeue -h)"
[ -f "$scratch/study/merged/runs.jsonl" ] || fail "the merge job $merge wrote no runs.jsonl"

"$quiver" simulate --no-progress "${study[@]}" --jobs 4 --out "$scratch/one" >/dev/null 2>&1 ||
  fail "the study on one machine failed"
cmp "$scratch/study/merged/runs.jsonl" "$scratch/one/runs.jsonl" ||
  fail "the merged runs differ from the study played on one machine"
[ "$(wc -l <"$scratch/one/runs.jsonl")" -eq 4 ] || fail "expected 4 runs"
echo "PASS: a four-task Slurm study merged into the same runs.jsonl as one machine's"
