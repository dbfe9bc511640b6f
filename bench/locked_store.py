#!/usr/bin/env python3
"""Wall time of a headless session whose preference store another process holds locked from before the
start to after the end (the store in WAL mode, as the game keeps it), against the same session on a free
store; the sessions take turns, and each figure is the median of the runs.

Usage: bench/locked_store.py [--quiver build/quiver] [--seconds 3] [--runs 5] [--autoplay]
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time


def session(quiver, data, seconds, autoplay):
    command = [quiver, "--headless", "--seed", "1", "--seconds", str(seconds), "--data-dir", data,
               "--service", "adFillRate=0"]
    if autoplay:
        command.append("--autoplay")
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quiver", default=os.path.join(os.path.dirname(__file__), "..", "build", "quiver"))
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--autoplay", action="store_true", help="the game plays itself (more save points)")
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="quiver-locked-")
    try:
        free, held = os.path.join(root, "free"), os.path.join(root, "held")
        # A first session makes each store (a player's saves), so that both sessions start from one.
        for data in (free, held):
            session(args.quiver, data, 1, args.autoplay)
        holder = sqlite3.connect(os.path.join(held, "prefs.sqlite"), isolation_level=None)
        holder.execute("PRAGMA journal_mode=WAL")
        holder.execute("BEGIN EXCLUSIVE")
        holder.execute("INSERT OR REPLACE INTO prefs VALUES('other', 'x')")
        times = {"free": [], "held": []}
        for _ in range(args.runs):
            times["free"].append(session(args.quiver, free, args.seconds, args.autoplay))
            times["held"].append(session(args.quiver, held, args.seconds, args.autoplay))
        holder.execute("ROLLBACK")
        holder.close()
        for name, values in times.items():
            print(f"{name} store: median {statistics.median(values):.3f} s wall "
                  f"(min {min(values):.3f}, max {max(values):.3f}) over {len(values)} sessions of "
                  f"{args.seconds:g} s")
        ratios = [h / f for h, f in zip(times["held"], times["free"])]
        print(f"held/free: median {statistics.median(ratios):.2f}")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
