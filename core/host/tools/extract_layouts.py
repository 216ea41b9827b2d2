#!/usr/bin/env python3
"""Transcribes the nine host record field-layout maps into core/host/HostLayoutData.cpp.

Developer tool; the build never runs it. It reads the layout tables (the section headed
"Host record layouts" of the design text), assembles every map, checks it and writes
the C++ data file:

    python3 core/host/tools/extract_layouts.py [design-text.md] [-o HostLayoutData.cpp]
    python3 core/host/tools/extract_layouts.py --check    # compare with the checked-in file

Where the text gives a map twice (map 1 as "map 2 with differences" and in full; map 6
section 4 as a rule and in full; map 7 as "map 6 limited to ..." and listed), the full
listing is used and the other form is rebuilt and compared with it, so a slip in either
is caught. Every map's entry count must equal the count in the overview table and in
the map's own heading; entries must be strictly ordered by (section, field); kinds are
H, D, M or S; field numbers are 1..255; column names are 1..25 characters.
"""

import argparse
import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[3]
DEFAULT_OUTPUT = REPO / "core" / "host" / "HostLayoutData.cpp"

MAP_COUNT = 9
MAX_NAME = 25
KINDS = "HDMS"


class LayoutError(Exception):
    pass


def fail(message):
    raise LayoutError(message)


# --- reading the text -------------------------------------------------------------


def layout_block(text):
    """The lines of the "Host record layouts" section, up to the next top heading."""
    lines = text.splitlines()
    start = None
    for i, line in enumerate(lines):
        if re.match(r"^# .*\bHost record layouts\s*$", line):
            start = i
            break
    if start is None:
        fail("no heading 'Host record layouts' found")
    end = len(lines)
    for j in range(start + 1, len(lines)):
        if lines[j].startswith("# "):
            end = j
            break
    return lines[start:end]


ITEM = re.compile(r"^(\d+)(?: ([A-Z]))? `([^`]+)`$")


def parse_items(body, section, all_kind, where):
    """'1 `A`, 2 D `B`, ...' -> [(section, field, kind, name)]."""
    body = body.strip()
    if body.endswith("."):
        body = body[:-1]
    entries = []
    for raw in body.split(", "):
        m = ITEM.match(raw.strip())
        if not m:
            fail(f"{where}: cannot read entry {raw!r}")
        field, kind, name = int(m.group(1)), m.group(2), m.group(3)
        if kind and all_kind and kind != all_kind:
            fail(f"{where}: entry {raw!r} contradicts 'all {all_kind}'")
        kind = kind or all_kind
        if not kind:
            fail(f"{where}: entry {raw!r} has no kind")
        entries.append((section, field, kind, name))
    return entries


SECTION_LINE = re.compile(r"^- Section (\d+)((?:,? [^:]*)?):\s*(.*)$")


def parse_section_line(line, where):
    """'- Section 2, all D: ...' -> (section, qualifiers, body) or None."""
    m = SECTION_LINE.match(line)
    if not m:
        return None
    section = int(m.group(1))
    quals = [q.strip() for q in m.group(2).split(",") if q.strip()]
    return section, quals, m.group(3)


def qualifier_kind(quals):
    for q in quals:
        m = re.fullmatch(r"all ([A-Z])", q)
        if m:
            return m.group(1)
    return None


def qualifier_count(quals):
    for q in quals:
        m = re.fullmatch(r"(\d+) entries", q)
        if m:
            return int(m.group(1))
    return None


# --- the special forms --------------------------------------------------------------


def expand_group_rule(section, kind, body, where):
    """Rebuilds a section given as 'leading entries; then N address groups ...'."""
    head, _, rule = body.partition("; then ")
    entries = parse_items(head, section, kind, where)
    m = re.search(r"(\w+) address groups n = (\d+) to (\d+), group n starting at field "
                  r"f = (\d+) \+ (\d+) x \(n - 1\)", rule)
    if not m:
        fail(f"{where}: cannot read the group rule")
    first, last = int(m.group(2)), int(m.group(3))
    base, stride = int(m.group(4)), int(m.group(5))
    stems = {}
    for off, stem in re.findall(r"\bf(?:\+(\d+))? `(\w+)`n\b", rule):
        stems[int(off or 0)] = stem
    special = {}
    m7 = re.search(r"field f\+(\d+) is (.*?), and not mapped in groups (\d+) to (\d+) "
                   r"\(fields ([\d, ]+)\)", rule)
    if not m7:
        fail(f"{where}: cannot read the per-group exception")
    gap_offset = int(m7.group(1))
    for field, name, group in re.findall(r"(\d+) `(\w+)` in group (\d+)", m7.group(2)):
        special[int(group)] = (int(field), name)
    unmapped = range(int(m7.group(3)), int(m7.group(4)) + 1)
    listed_gaps = [int(x) for x in m7.group(5).split(",")]
    gaps = []
    for n in range(first, last + 1):
        f = base + stride * (n - 1)
        for off in range(stride):
            if off == gap_offset:
                if n in special:
                    field, name = special[n]
                    if field != f + off:
                        fail(f"{where}: group {n} exception at field {field}, "
                             f"expected {f + off}")
                    entries.append((section, field, kind, name))
                elif n in unmapped:
                    gaps.append(f + off)
                else:
                    fail(f"{where}: group {n} has no rule for field f+{off}")
            elif off in stems:
                entries.append((section, f + off, kind, f"{stems[off]}{n}"))
            else:
                fail(f"{where}: no name for field f+{off}")
    if gaps != listed_gaps:
        fail(f"{where}: unmapped fields {gaps} differ from the listed {listed_gaps}")
    mlast = re.search(r"The last field is (\d+) `(\w+)`", rule)
    if mlast and entries[-1][1:4:2] != (int(mlast.group(1)), mlast.group(2)):
        fail(f"{where}: last entry {entries[-1]} is not "
             f"{mlast.group(1)} {mlast.group(2)}")
    return entries


def apply_differences(base, lines, where):
    """Map 1 as 'the entries of map 2, with these differences'."""
    by_section = {}
    for e in base:
        by_section.setdefault(e[0], []).append(e)
    for line in lines:
        m = re.match(r"^- Section (\d+) is the same single ([A-Z]) entry `(\w+)`\.?$", line)
        if m:
            s = int(m.group(1))
            if by_section.get(s) != [(s, 1, m.group(2), m.group(3))]:
                fail(f"{where}: section {s} is not the single entry {m.group(3)}")
            continue
        parsed = parse_section_line(line, where)
        if not parsed:
            fail(f"{where}: cannot read difference {line!r}")
        section, quals, body = parsed
        if any(q.startswith("(not in map") for q in quals):
            if section in by_section:
                fail(f"{where}: section {section} said to be new but exists")
            by_section[section] = parse_items(body, section, qualifier_kind(quals), where)
            continue
        entries = by_section.setdefault(section, [])
        body = body.rstrip(".")
        for clause in body.split("; "):
            m = re.fullmatch(r"no field (\d+) \(`(\w+)`\)", clause)
            if m:
                field, name = int(m.group(1)), m.group(2)
                hit = [e for e in entries if e[1] == field]
                if len(hit) != 1 or hit[0][3] != name:
                    fail(f"{where}: section {section} field {field} is not {name}")
                entries.remove(hit[0])
                continue
            m = re.fullmatch(r"added (.*)", clause)
            if m:
                for e in parse_items(m.group(1), section, None, where):
                    if any(x[1] == e[1] for x in entries):
                        fail(f"{where}: added field {e[1]} already present")
                    entries.append(e)
                continue
            renames = re.findall(r"field (\d+) is `(\w+)` \(map \d: `(\w+)`\)", clause)
            if renames:
                for field, new, old in renames:
                    field = int(field)
                    idx = [i for i, e in enumerate(entries) if e[1] == field]
                    if len(idx) != 1 or entries[idx[0]][3] != old:
                        fail(f"{where}: section {section} field {field} is not {old}")
                    s, f, k, _ = entries[idx[0]]
                    entries[idx[0]] = (s, f, k, new)
                continue
            fail(f"{where}: cannot read clause {clause!r}")
        entries.sort(key=lambda e: e[1])
    return [e for s in sorted(by_section) for e in by_section[s]]


def restrict(base, description, where):
    """Map 7 as 'the entries of map 6 limited to section 1 without field 7, ...'."""
    keep = []
    for s, without, lo, hi in re.findall(
            r"section (\d+)(?: without field (\d+)| fields (\d+) to (\d+))?", description):
        s = int(s)
        for e in base:
            if e[0] != s:
                continue
            if without and e[1] == int(without):
                continue
            if lo and not int(lo) <= e[1] <= int(hi):
                continue
            keep.append(e)
    if not keep:
        fail(f"{where}: cannot read the restriction {description!r}")
    return keep


# --- assembling the maps ------------------------------------------------------------


def read_maps(lines):
    table = {}
    for line in lines:
        m = re.match(r"^\|\s*(\d+)\s*\|\s*(\d+)\s*\|\s*([^|]*?)\s*\|\s*([^|]*?)\s*\|", line)
        if m:
            table[int(m.group(1))] = (int(m.group(2)), m.group(3), m.group(4))

    titles, declared = {}, {}
    listed = {}          # map -> {section: entries} as listed under its heading
    full = {}            # map -> entries given "in full"
    full_section = {}    # (map, section) -> entries given "in full"
    rules = {}           # (map, section) -> (declared count, entries rebuilt from the rule)
    diffs = {}           # map -> (base map, difference lines)
    restrictions = {}    # map -> (base map, description)

    block = None
    for number, line in enumerate(lines, 1):
        where = f"line {number} of the layout section"
        m = re.match(r"^Map (\d+), (.+?) \((\d+) entr(?:y|ies)\):\s*(.*)$", line)
        if m:
            n = int(m.group(1))
            titles[n], declared[n] = m.group(2), int(m.group(3))
            rest = m.group(4)
            md = re.match(r"the entries of map (\d+), with these differences:", rest)
            mr = re.match(r"the entries of map (\d+) limited to (.*); that is:", rest)
            if md:
                diffs[n] = (int(md.group(1)), [])
                block = ("diff", n)
            elif mr:
                restrictions[n] = (int(mr.group(1)), mr.group(2))
                block = ("list", n)
            elif rest:
                fail(f"{where}: unexpected text after the heading: {rest!r}")
            else:
                block = ("list", n)
            continue
        m = re.match(r"^Map (\d+) in full:\s*$", line)
        if m:
            block = ("full", int(m.group(1)))
            continue
        m = re.match(r"^Map (\d+), section (\d+) in full:\s*$", line)
        if m:
            block = ("fullsection", int(m.group(1)), int(m.group(2)))
            continue
        if not line.startswith("- "):
            if line.strip():
                block = None
            continue
        if block is None:
            continue
        if block[0] == "diff":
            diffs[block[1]][1].append(line)
            continue
        parsed = parse_section_line(line, where)
        if not parsed:
            fail(f"{where}: cannot read {line!r}")
        section, quals, body = parsed
        kind = qualifier_kind(quals)
        if block[0] == "list":
            n = block[1]
            if qualifier_count(quals) is not None:
                rules[(n, section)] = (qualifier_count(quals),
                                       expand_group_rule(section, kind, body, where))
                continue
            sections = listed.setdefault(n, {})
            if section in sections:
                fail(f"{where}: map {n} section {section} listed twice")
            sections[section] = parse_items(body, section, kind, where)
        elif block[0] == "full":
            full.setdefault(block[1], []).extend(parse_items(body, section, kind, where))
        elif block[0] == "fullsection":
            n, s = block[1], block[2]
            if section != s:
                fail(f"{where}: section {section} under the heading of section {s}")
            full_section[(n, s)] = parse_items(body, section, kind, where)

    maps = {}
    for n in range(MAP_COUNT):
        if n in full:
            maps[n] = full[n]
            continue
        sections = dict(listed.get(n, {}))
        for (m_, s), (count, rebuilt) in rules.items():
            if m_ != n:
                continue
            given = full_section.get((n, s))
            if given is None:
                fail(f"map {n} section {s}: only the rule is given")
            if given != rebuilt:
                fail(f"map {n} section {s}: the full listing differs from the rule: "
                     f"{diff_text(given, rebuilt)}")
            if len(given) != count:
                fail(f"map {n} section {s}: {len(given)} entries, the text says {count}")
            sections[s] = given
        if not sections:
            fail(f"map {n}: no entries found")
        maps[n] = [e for s in sorted(sections) for e in sections[s]]

    for n, (base, dlines) in diffs.items():
        rebuilt = apply_differences(maps[base], dlines, f"map {n} differences")
        if rebuilt != maps[n]:
            fail(f"map {n}: the full listing differs from map {base} with its "
                 f"differences: {diff_text(maps[n], rebuilt)}")
    for n, (base, description) in restrictions.items():
        rebuilt = restrict(maps[base], description, f"map {n} restriction")
        if rebuilt != maps[n]:
            fail(f"map {n}: the listing differs from map {base} restricted: "
                 f"{diff_text(maps[n], rebuilt)}")

    for n in range(MAP_COUNT):
        check_map(n, maps[n], table, declared)
    return maps, titles, table


def diff_text(a, b):
    only_a = [e for e in a if e not in b]
    only_b = [e for e in b if e not in a]
    return f"only in listing {only_a[:5]}, only in rebuilt {only_b[:5]}"


def check_map(n, entries, table, declared):
    if n not in table:
        fail(f"map {n}: not in the overview table")
    if len(entries) != table[n][0]:
        fail(f"map {n}: {len(entries)} entries, the overview table says {table[n][0]}")
    if n in declared and len(entries) != declared[n]:
        fail(f"map {n}: {len(entries)} entries, its heading says {declared[n]}")
    previous = (0, 0)
    for s, f, k, name in entries:
        if not (1 <= s <= 255 and 1 <= f <= 255):
            fail(f"map {n}: section/field out of range in {(s, f, k, name)}")
        if (s, f) <= previous:
            fail(f"map {n}: {(s, f)} does not follow {previous}")
        previous = (s, f)
        if k not in KINDS:
            fail(f"map {n}: kind {k!r} of {name}")
        if not re.fullmatch(r"[A-Za-z0-9_]{1,%d}" % MAX_NAME, name):
            fail(f"map {n}: column name {name!r} is not a plain name of 1..{MAX_NAME}")


# --- writing ------------------------------------------------------------------------


def render(maps, titles, table):
    out = []
    w = out.append
    w("// Generated by core/host/tools/extract_layouts.py from the layout tables of the host")
    w("// records. Do not edit by hand: correct the tables' transcription in the script and")
    w("// run it again.")
    w("")
    w('#include "host/HostLayouts.h"')
    w("")
    w("#include <iterator>")
    w("")
    w("namespace {")
    for n in range(MAP_COUNT):
        entries = maps[n]
        title = titles.get(n, "")
        direction = table[n][1]
        w("")
        noun = "entry" if len(entries) == 1 else "entries"
        w(f"// Map {n}: {title} ({direction}), {len(entries)} {noun}.")
        w(f"constexpr TFieldMapEntry Map{n}[] = {{")
        section = None
        for s, f, k, name in entries:
            if s != section:
                w(f"    // Section {s}")
                section = s
            w(f"    {{{s}, {f}, '{k}', \"{name}\"}},")
        w("};")
        w(f"static_assert(std::size(Map{n}) == {len(entries)});")
    w("")
    w("} // namespace")
    w("")
    w("constinit const std::span<const TFieldMapEntry> HostFieldMaps[HostLayoutCount] = {")
    for n in range(MAP_COUNT):
        w(f"    Map{n},")
    w("};")
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source",
                        help="the design text holding the layout tables")
    parser.add_argument("-o", "--output", default=str(DEFAULT_OUTPUT))
    parser.add_argument("--check", action="store_true",
                        help="only compare with the existing output; exit 1 on a difference")
    args = parser.parse_args(argv)

    try:
        text = Path(args.source).read_text(encoding="utf-8")
        maps, titles, table = read_maps(layout_block(text))
    except (OSError, LayoutError) as error:
        print(f"extract_layouts: {error}", file=sys.stderr)
        return 2

    generated = render(maps, titles, table)
    output = Path(args.output)
    for n in range(MAP_COUNT):
        print(f"map {n}: {len(maps[n]):3d}  {titles.get(n, '')}")
    if args.check:
        current = output.read_text(encoding="utf-8") if output.exists() else ""
        if current != generated:
            print(f"extract_layouts: {output} is out of date", file=sys.stderr)
            return 1
        print(f"{output} is up to date")
        return 0
    output.write_text(generated, encoding="utf-8")
    print(f"wrote {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
