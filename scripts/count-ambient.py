#!/usr/bin/env python3
"""Counts the program's own source files that read the process-wide names ambiently:
`Global->` (the settings), `KELBApplication->` (the environment) or a data module's name
`dm<Name>->`, instead of having the object handed to them.

Comments and string literals are passed over. Tests, fuzz targets, benchmarks and build
trees are left out, as in count-globals.py.

    python3 scripts/count-ambient.py            # files reading a name, of all source files
    python3 scripts/count-ambient.py --list     # each such file with the names it reads
"""

import importlib.util
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("count_globals", os.path.join(ROOT, "scripts", "count-globals.py"))
_globals = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_globals)

AMBIENT_RE = re.compile(r"(?<![\w.>:])(Global|KELBApplication|dm[A-Z]\w*)\s*->")


def sources():
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = sorted(d for d in dirnames if d not in _globals.SKIP_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith(_globals.SOURCE_EXT):
                yield os.path.join(dirpath, name)


def main():
    listing = "--list" in sys.argv[1:]
    total = 0
    readers = []
    for path in sources():
        total += 1
        with open(path, encoding="utf-8", errors="replace") as f:
            names = sorted(set(AMBIENT_RE.findall(_globals.strip(f.read()))))
        if names:
            readers.append((os.path.relpath(path, ROOT), names))
    if listing:
        for path, names in readers:
            print(f"{path}: {' '.join(names)}")
    print(f"{len(readers)} of {total} source files read Global->, KELBApplication-> or dm*->")


if __name__ == "__main__":
    main()
