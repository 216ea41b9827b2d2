#!/usr/bin/env python3
"""Counts the mutable process-wide objects of the program's own sources.

Three kinds are counted:
  extern    a mutable name declared `extern` in a header
  file      a mutable variable defined at namespace scope in a source file (the
            definitions of the `extern` names above are not counted twice)
  local     a function-local `static` (a singleton made on first use)

A declaration is taken as mutable unless `const`, `constexpr` or `constinit const`
stands in its type. Tests, fuzz targets, benchmarks and build trees are left out.

    python3 scripts/count-globals.py            # the three figures and the total
    python3 scripts/count-globals.py --list     # every object, with file and line
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP_DIRS = {"tests", "fuzz", "bench", ".git", "demo-data"}
SOURCE_EXT = (".cpp", ".h", ".hpp", ".cc")


def strip(text):
    """Comments and the contents of string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = ")" + m.group(1) + '"'
                j = text.find(end, i + m.end())
                j = n if j < 0 else j + len(end)
                out.append('""' + "\n" * text.count("\n", i, j))
                i = j
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        elif c == "#" and (i == 0 or text[i - 1] == "\n"):
            # preprocessor line (with continuations)
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    j = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                j = k
                break
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


CONST_RE = re.compile(r"\b(const|constexpr)\b")
SKIP_STMT = re.compile(
    r"^\s*(using|typedef|template|friend|namespace|class|struct|union|enum|static_assert|"
    r"Q_[A-Z_]+|return|extern\s+\"C\")\b")


def declared_name(stmt):
    """The variable a namespace-scope statement defines, or None when it defines none."""
    s = re.sub(r"\s+", " ", stmt).strip()
    if not s or SKIP_STMT.match(s):
        return None
    # The declarator ends at the first initializer; a function has its parameter list
    # before any `=` or brace.
    head = re.split(r"=|\{", s, maxsplit=1)[0]
    if "(" in head:
        # `Type name(args)` is a variable only when the parentheses open after a name
        # that is not a function's (we treat it as a function: no mutable global in our
        # sources is made that way)
        return None
    # template arguments blanked so that their commas do not split declarators
    depth, flat = 0, []
    for ch in head:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            flat.append(ch)
    head = "".join(flat).strip()
    m = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])*\s*$", head)
    if not m:
        return None
    before = head[: m.start()].strip()
    if not before or before in ("static", "inline", "static inline"):
        return None  # no type: not a declaration we understand
    if CONST_RE.search(before):
        return None
    return m.group(1)


def scan(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    found = []  # (kind, line, name)
    stack = []  # (kind, statement start before the brace): kind "ns", "class" or "block"
    stmt_start = 0
    i, n = 0, len(text)

    def line_of(pos):
        while pos < n and text[pos].isspace():
            pos += 1
        return text.count("\n", 0, pos) + 1

    def at_namespace():
        return all(k == "ns" for k, _ in stack)

    while i < n:
        c = text[i]
        if c == "{":
            flat = re.sub(r"\s+", " ", text[stmt_start:i]).strip()
            if re.search(r"(^|\s)namespace(\s+[\w:]+)?$", flat) or flat == 'extern ""':
                kind = "ns"
            elif re.match(r"^(template\s*<.*>\s*)?(class|struct|union|enum)\b", flat) and "=" not in flat \
                    and "(" not in flat:
                kind = "class"
            else:
                kind = "block"
            stack.append((kind, stmt_start))
            stmt_start = i + 1
            i += 1
            continue
        if c == "}":
            kind, saved = stack.pop() if stack else ("ns", 0)
            i += 1
            m = re.match(r"\s*([;,()\[\]])", text[i:])
            if kind == "block" and m:
                stmt_start = saved  # an initializer or a lambda: its statement goes on
            else:
                stmt_start = i
            continue
        if c == ";":
            flat = re.sub(r"\s+", " ", text[stmt_start:i]).strip()
            if at_namespace():
                if flat.startswith("extern "):
                    if path.endswith(".h"):
                        name = declared_name(flat[len("extern "):])
                        if name:
                            found.append(("extern", line_of(stmt_start), name))
                elif not path.endswith(".h"):
                    name = declared_name(flat)
                    if name:
                        found.append(("file", line_of(stmt_start), name))
            elif stack and stack[-1][0] == "block":
                m = re.match(r"^(static|thread_local)\s+(.*)$", flat)
                if m and not CONST_RE.search(re.split(r"=|\{|\(", m.group(2), maxsplit=1)[0]):
                    name = declared_name(m.group(2))
                    if name is None:
                        mm = re.match(r"^([\w:<>,\s\*&]+?)\s*\b([A-Za-z_]\w*)\s*\(", m.group(2))
                        name = mm.group(2) if mm else None
                    if name:
                        found.append(("local", line_of(stmt_start), name))
            stmt_start = i + 1
        i += 1
    return found


def main():
    listing = "--list" in sys.argv
    results = []
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT)
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXT):
                path = os.path.join(dirpath, name)
                for kind, line, var in scan(path):
                    results.append((kind, os.path.normpath(os.path.join(rel, name)), line, var))
    externs = {var for kind, _, _, var in results if kind == "extern"}
    # an extern name's definition is the same object
    results = [r for r in results if not (r[0] == "file" and r[3] in externs)]
    counts = {k: sum(1 for r in results if r[0] == k) for k in ("extern", "file", "local")}
    if listing:
        for kind, path, line, var in sorted(results):
            print(f"{kind:7} {path}:{line}: {var}")
    print(f"extern {counts['extern']}  file {counts['file']}  local {counts['local']}  "
          f"total {sum(counts.values())}")


if __name__ == "__main__":
    main()
