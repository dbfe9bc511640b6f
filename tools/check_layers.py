#!/usr/bin/env python3
"""Fails when a file in src/ points from a lower layer to a higher one (the order is the README's): by an
include, or by a forward declaration (`class X;`, `struct X;`, `enum class X : T;`) of a type whose
definition lives in a higher room."""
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
# A declaration with nothing after the name but a semicolon (an enumeration may name its base type).
FORWARD = re.compile(
    r"^\s*(?:template\s*<[^>]*>\s*)?(?:(?:class|struct)\s+(\w+)|enum\s+(?:class|struct)\s+(\w+)\s*:\s*[\w:]+)\s*;"
)
# A definition: the name, an optional `final` and base list, then the opening brace (possibly lines later).
DEFINITION = re.compile(r"\b(?:enum\s+)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{}()]*)?\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def rooms(src):
    """(room, directory, file names) of every folder of src/ but its root (main.cpp stands above every room)."""
    for root, _, files in sorted(os.walk(src)):
        room = os.path.relpath(root, src).split(os.sep)[0]
        if room != ".":
            yield room, root, sorted(files)


def definitions(src):
    """Each type name defined in a header of src/, with the rooms and headers that define it."""
    found = {}
    for room, root, files in rooms(src):
        for name in files:
            if room not in RANK or not name.endswith(".h"):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                text = COMMENT.sub("", f.read())
            for m in DEFINITION.finditer(text):
                found.setdefault(m.group(1), []).append((room, os.path.relpath(path, src)))
    return found


def main() -> int:
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    defined = definitions(src)
    faults = []
    for room, root, files in rooms(src):
        if room not in RANK:
            faults.append(f"src/{room}/ is in no layer; add it to the README's table and to this tool")
            continue
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, os.path.join(src, ".."))
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) in RANK and RANK[m.group(1)] > RANK[room]:
                        faults.append(f"{rel}:{number} includes {m.group(1)}/ from the lower room {room}/")
                    m = FORWARD.match(line)
                    if not m:
                        continue
                    kind = m.group(1) or m.group(2)
                    homes = defined.get(kind, [])
                    # A name also defined in this layer or below is the lower room's own to declare.
                    if homes and min(RANK[r] for r, _ in homes) > RANK[room]:
                        where = ", ".join(f"src/{h}" for _, h in homes)
                        higher = ", ".join(sorted({f"{r}/" for r, _ in homes}))
                        faults.append(
                            f"{rel}:{number} forward-declares {kind}, defined in the higher room {higher} "
                            f"({where}), from the lower room {room}/"
                        )
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
