#!/usr/bin/env python3
"""Fails when an include in src/ points from a lower layer to a higher one (the order is the README's)."""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["core"],
    ["services"],
    ["flow"],
    ["save", "items", "progression"],
    ["combat", "enemies", "presentation"],
    ["waves"],
    ["ui"],
    ["autoplay"],
    ["app"],
]
RANK = {room: i for i, rooms in enumerate(LAYERS) for room in rooms}
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"/]+)/[^"]+"')


def main() -> int:
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = []
    for root, _, files in os.walk(src):
        room = os.path.relpath(root, src).split(os.sep)[0]
        if room == ".":
            continue  # main.cpp stands above every room
        if room not in RANK:
            faults.append(f"src/{room}/ is in no layer; add it to the README's table and to this tool")
            continue
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) in RANK and RANK[m.group(1)] > RANK[room]:
                        rel = os.path.relpath(path, os.path.join(src, ".."))
                        faults.append(f"{rel}:{number} includes {m.group(1)}/ from the lower room {room}/")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
