#!/usr/bin/env python3
"""Include cycles between folders: reads the quoted #include lines of the sources (tests,
bench and build trees left out), maps each to the file it names, and prints the groups of
folders that include each other round a circle, and each two-way pair.

    scripts/folder-cycles.py [--depth N] [--why A:B ...]

--depth 1 takes top-level folders (registration, core, ...), 2 their sub-folders
(core/db, registration/list, ...). --why A:B prints the includes that go from A to B."""
import argparse
import collections
import os
import re
import sys

SKIP = {".git", "bench", "tests", "fuzz"}
INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')


def sources(root):
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [d for d in subfolders if d not in SKIP and not d.startswith("build")]
        for name in names:
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(folder, name), root)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--depth", type=int, default=1)
    parser.add_argument("--why", nargs="*", default=[])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = list(sources(root))
    by_name = collections.defaultdict(list)
    for path in files:
        by_name[os.path.basename(path)].append(path)

    def folder(path):
        return "/".join(path.split("/")[:-1][: args.depth]) or "."

    edges = collections.defaultdict(set)
    why = collections.defaultdict(list)
    for path in files:
        with open(os.path.join(root, path), errors="replace") as text:
            for match in INCLUDE.finditer(text.read()):
                named = match.group(1)
                found = [f for f in by_name.get(os.path.basename(named), []) if f.endswith(named)]
                if not found:
                    continue
                beside = [f for f in found if os.path.dirname(f) == os.path.dirname(path)]
                target = (beside or found)[0]
                a, b = folder(path), folder(target)
                if a != b:
                    edges[a].add(b)
                    why[(a, b)].append(f"{path} -> {target}")

    # Strongly connected groups (Tarjan), each of more than one folder.
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    nodes = set(edges) | {b for targets in edges.values() for b in targets}
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    pairs = sorted({tuple(sorted((a, b))) for a in edges for b in edges[a] if a in edges.get(b, ())})
    print(f"depth {args.depth}: {len(nodes)} folders, {len(groups)} cycle groups, {len(pairs)} two-way pairs")
    for group in groups:
        print("  group:", " ".join(group))
    for a, b in pairs:
        print("  pair:", a, b)
    for pair in args.why:
        a, b = pair.split(":")
        for line in why.get((a, b), []):
            print("   ", line)


if __name__ == "__main__":
    main()
