#!/usr/bin/env python3
"""Lists the source files that tell transaction types apart by their code (TransType)
instead of asking the table of transaction types (core/records/RegtTransTypes).

A line counts when it
  - compares (== or !=) with a type-code constant (RegtTransType::NewIssue ...) or with a
    name defined from one (const QString kNewIssue = QString(RegtTransType::NewIssue));
  - is a case label on one, or lists one in braces: a per-type table, or an is-one-of set;
  - compares a string literal that is a type code ("NA", "S" ...) on a line that names a
    transaction type;
  - holds SQL text that selects rows by a type code (TransType = 'NA', TransType IN (...)).
Not counted: setting a row's type (SetAsString(RegtTransType::TitleOnly)), passing a
code to the table's queries, comments, tests, benchmarks and the table's own files.

    python3 scripts/type-code-branches.py          # the count of files and folders
    python3 scripts/type-code-branches.py --list   # each file with its lines
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODES = ("NA", "TA", "NR", "S", "CP", "LR", "DR", "RI", "L", "LS", "D")
OWN = {"core/records/RegtTransTypes.h", "core/records/RegtTransTypes.cpp", "core/records/RegtCodes.h"}
SKIPPED_DIRS = {"tests", "bench", ".git"}

NAMES = ("NewIssue", "Transfer", "TransferReassign", "Renewal", "RegCancel", "DuplicateTitle", "DuplicateReg",
         "Reinstatement", "TitleOnly", "SalvageTitle", "DocDestruction")
QUALIFIED = r"RegtTransType::(?!Is)[A-Z]\w*"
# In a file that says "using namespace RegtTransType" the constants are also named bare.
BARE = r"(?<![\w:\"])(?:" + "|".join(NAMES) + r")\b(?!\s*\()"


def patterns(bare):
    const = "(?:" + QUALIFIED + ("|" + BARE if bare else "") + ")"
    return (re.compile(r"(==|!=)\s*(QString\()?\s*" + const + r"|" + const + r"\)?\s*(==|!=)"),
            re.compile(r"\bcase\s+" + const),
            re.compile(r"\{[^{}]*" + const),
            re.compile(r"\b(\w+)\s*(=|\{|\()\s*(QString\()?\s*" + const + r"\)?\s*[;}\)]"))


LITERAL = "|".join(CODES)
COMPARE_LITERAL = re.compile(r"(==|!=)\s*(QLatin1String(View)?\(|QStringLiteral\(|u)?\"(" + LITERAL + r")\""
                             r"|\"(" + LITERAL + r")\"\)?\s*(==|!=)")
TYPE_WORD = re.compile(r"[Tt]rans_?[Tt]ype")
SQL_SELECT = re.compile(r"TransType\s*(=|<>|!=)\s*'(" + LITERAL + r")'|TransType\s+(NOT\s+)?IN\s*\(\s*'", re.I)


def code_lines(text):
    """The lines of a source without its comments, numbered from 1."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    for number, line in enumerate(text.split("\n"), 1):
        yield number, re.sub(r"//.*$", "", line)


def branches(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    lines = list(code_lines(text))
    compare_const, case_const, braced_const, alias = patterns("using namespace RegtTransType" in text)
    aliases = set()
    for _, line in lines:
        m = alias.search(line)
        if m and "SetAsString" not in line and not compare_const.search(line):
            aliases.add(m.group(1))
    alias_compare = None
    if aliases:
        names = "|".join(sorted(map(re.escape, aliases)))
        alias_compare = re.compile(r"(==|!=)\s*(" + names + r")\b|\b(" + names + r")\s*(==|!=)")
    found = []
    for number, line in lines:
        if (compare_const.search(line) or case_const.search(line) or braced_const.search(line)
                or (alias_compare and alias_compare.search(line))
                or (COMPARE_LITERAL.search(line) and TYPE_WORD.search(line))
                or SQL_SELECT.search(line)):
            found.append((number, line.strip()))
    return found


def main():
    listing = "--list" in sys.argv[1:]
    files = {}
    for folder, dirs, names in os.walk(ROOT):
        rel_folder = os.path.relpath(folder, ROOT)
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")
                         and not (rel_folder == "." and d in ("Testing",)))
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if rel in OWN:
                continue
            found = branches(os.path.join(folder, name))
            if found:
                files[rel] = found
    folders = sorted({rel.split(os.sep)[0] for rel in files})
    if listing:
        for rel, found in sorted(files.items()):
            print(rel)
            for number, line in found:
                print(f"  {number}: {line}")
    print(f"{len(files)} files in {len(folders)} folders branch on a transaction type code"
          + (f" ({', '.join(folders)})" if folders else ""))


if __name__ == "__main__":
    main()
