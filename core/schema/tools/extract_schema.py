#!/usr/bin/env python3
"""Writes core/schema/defs/*.schema from the layout document of subsystem 1.

A developer tool: run it by hand when the layout document changes, then read the
output beside the document before checking it in. The build never runs it.

    python3 core/schema/tools/extract_schema.py <layout document (markdown)> [out dir]

The column lists are read from the document's tables and column lists (so they can be
regenerated and compared); what the document says in sentences (folders, keys,
indexes, markers, columns added after creation) is written down in TABLES below.
The script refuses to write anything when a count the document states does not match
what it read.
"""

import os
import re
import sys

TYPE_RE = r"(?:CHAR(?:\(\d+\))?|INTEGER|AUTOINC|DATE|TIME|TIMESTAMP|MONEY|BOOLEAN|BLOB(?:\(\d+(?:,\d+)?\))?)"
COL_TYPE_RE = re.compile(r"^`?([A-Za-z_][A-Za-z0-9_]*)`?\s+(" + TYPE_RE + r")$")


class Document:
    def __init__(self, text):
        self.lines = text.splitlines()

    def section(self, title):
        """Lines of the top-level section whose heading ends with ': <title>'."""
        start = None
        for i, line in enumerate(self.lines):
            if line.startswith("# ") and line.rstrip().endswith(": " + title):
                start = i
                break
        if start is None:
            sys.exit("section not found: " + title)
        end = len(self.lines)
        for j in range(start + 1, len(self.lines)):
            if self.lines[j].startswith("# "):
                end = j
                break
        return self.lines[start:end]


def table_after(lines, anchor):
    """Rows (lists of cells) of the first markdown table after the line holding anchor."""
    i = next((k for k, l in enumerate(lines) if anchor in l), None)
    if i is None:
        sys.exit("anchor not found: " + anchor)
    while not lines[i].startswith("|"):
        i += 1
    rows = []
    while i < len(lines) and lines[i].startswith("|"):
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        if not all(re.fullmatch(r"-+", c) for c in cells if c):
            rows.append(cells)
        i += 1
    return rows[1:]  # without the heading row


def col(name, typ):
    return (name.strip("`"), typ)


def four_to_a_row(rows):
    """Column tables written four to a row, with the position of the row's first column."""
    cols = []
    for cells in rows:
        first = int(cells[0])
        if first != len(cols) + 1:
            sys.exit("row starting at %d follows %d columns" % (first, len(cols)))
        for cell in cells[1:]:
            if not cell:
                continue
            m = COL_TYPE_RE.match(cell)
            if not m:
                sys.exit("cannot read column cell: " + cell)
            cols.append(col(m.group(1), m.group(2)))
    return cols


def expand_range(name, typ):
    """'Msg2 to Msg9' with 'CHAR(80) each' gives Msg2 ... Msg9."""
    m = re.fullmatch(r"([A-Za-z]+)(\d+) to \1(\d+)", name)
    typ = re.sub(r"\s+each$", "", typ)
    if not m:
        return [col(name, typ)]
    return [col("%s%d" % (m.group(1), n), typ) for n in range(int(m.group(2)), int(m.group(3)) + 1)]


def name_type_rows(rows, pairs=1, added=None):
    """Tables of (column, type[, meaning]) rows; with pairs=2 the left pair runs down
    first, then the right pair. A row whose meaning says the column is added by ALTER
    after creation goes to the list added instead."""
    cols = []
    for p in range(pairs):
        for cells in rows:
            name, typ = cells[p * 3], cells[p * 3 + 1]
            if not name:
                continue
            meaning = cells[2] if pairs == 1 and len(cells) > 2 else ""
            if "added by ALTER" in meaning:
                if added is None:
                    sys.exit("unexpected added column: " + name)
                added.append(col(name, typ))
                continue
            cols.extend(expand_range(name.strip("`"), typ))
    return cols


def prose_list(text):
    """'CompanyId INTEGER, `KELBCode` CHAR(8), Msg1 to Msg10, each CHAR(80)' style lists.
    Remarks in brackets after a type are dropped."""
    text = re.sub(r"\s*\([a-z][^)]*\)", "", text)  # "(layout marker)" and the like
    cols = []
    for part in [p.strip() for p in text.split(",")]:
        m = re.fullmatch(r"`?(\w+)`?\s+(" + TYPE_RE + r")", part)
        if not m:
            sys.exit("cannot read list item: " + part)
        cols.append(col(m.group(1), m.group(2)))
    return cols


def between(line, start, end):
    i = line.index(start) + len(start)
    j = line.index(end, i)
    return line[i:j]


def read_columns(doc):
    regt = doc.section("Registration record layout")
    shared = doc.section("Shared tables, start-up table builder and database routines")
    comm = doc.section("Host record codec and Communications dialog")
    company = doc.section("Company data module and shared data modules")
    refs = doc.section("Reference tables data module")

    c = {}
    c["Registration"] = four_to_a_row(table_after(regt, "Registration layout, 246 columns"))
    c["MAREGTPT"] = four_to_a_row(table_after(regt, "Template layout `MAREGTPT.DB`"))
    c["MAIMPEXP"] = four_to_a_row(table_after(regt, "Plug-in staging layout `MAIMPEXP.DB`"))
    expected = {"Registration": 246, "MAREGTPT": 64, "MAIMPEXP": 241}
    for k, n in expected.items():
        if len(c[k]) != n:
            sys.exit("%s: read %d columns, the document says %d" % (k, len(c[k]), n))

    lien_added = []
    c["Lienholder"] = name_type_rows(table_after(shared, "`MALIENHD.DB`, lienholders"),
                                     added=lien_added)
    if lien_added != [("FAVOURITE", "CHAR(1)")]:
        sys.exit("MALIENHD: the columns added after creation changed: %r" % lien_added)
    c["MAINSURE"] = name_type_rows(table_after(shared, "`MAINSURE.DB`, insurance companies"))
    c["MAOWNER"] = name_type_rows(table_after(shared, "`MAOWNER.DB`, saved owners"))
    c["MAREGCRT"] = name_type_rows(table_after(shared, "`MAREGCRT.DB`, registration certificate"), pairs=2)
    c["MARLST"] = name_type_rows(table_after(shared, "`MARLST.DB`, the host list request"), pairs=2)
    line = next(l for l in shared if l.startswith("`MAREGMSG.DB`"))
    m = re.search(r"Columns: (.*), then `Msg1` to `Msg10`, each (CHAR\(80\))", line)
    c["MAREGMSG"] = prose_list(m.group(1)) + expand_range("Msg1 to Msg10", m.group(2))
    line = next(l for l in shared if l.startswith("`MARECOVR.DB`"))
    c["MARECOVR"] = prose_list(between(line, "Columns, in order: ", ". The marker"))

    for cells in table_after(comm, "Communication tables (data folder"):
        name = cells[0].strip("`").replace(".DB", "")
        c[name] = prose_list(cells[1])

    line = next(l for l in company if l.startswith("`MACOMPNY.DB`"))
    c["MACOMPNY"] = prose_list(between(line, "Columns in order: ", "; primary key"))
    line = next(l for l in company if l.startswith("`MALOCATN.DB`"))
    c["MALOCATN"] = prose_list(between(line, "Columns: ", "; primary key"))

    create = next(l for l in refs if 'CREATE TABLE "GarTown"' in l)
    items = re.findall(r'"(\w+ [A-Z]+(?:\(\d+\))?),"', create)
    c["GarTown"] = [col(*i.split(" ")) for i in items]
    return c


# What the document says in sentences. Keys are table names (or layout names).
DATA_AND_BASE = "DATA, DATA/BASE"
LAYOUTS = ["Registration", "Lienholder"]
FILES = [
    ("registration.schema",
     "Registration tables: the registration record under its three names, the templates\n"
     "and the staging table the import plug-ins write.",
     [
         {"layout": "Registration",
          "comment": "The registration record: 246 columns as created."},
         {"table": "MAREGT", "folder": DATA_AND_BASE, "uses": "Registration",
          "marker": "KPEL51A0",
          "added": [("SalvageBrand1", "CHAR(15)"), ("SalvageBrand2", "CHAR(15)")],
          "key": "CompanyId, Control", "indexes": [("byVIN", "VehVIN")]},
         {"table": "MAREGTIMPORT", "folder": DATA_AND_BASE, "uses": "Registration",
          "marker": "KPEL51A0",
          "added": [("SalvageBrand1", "CHAR(15)"), ("SalvageBrand2", "CHAR(15)")],
          "key": "CompanyId, Control",
          "indexes": [("byVIN", "VehVIN"), ("byLastName", "Owner1LastName")]},
         {"table": "MAREGTLST", "folder": DATA_AND_BASE, "uses": "Registration",
          "marker": "KPEL51A0 UNTESTED",
          "comment": "The completed-deal list.",
          "added": [("SalvageBrand1", "CHAR(15)"), ("SalvageBrand2", "CHAR(15)")],
          "key": "CompanyId, Control", "indexes": []},
         {"table": "MAREGTPT", "folder": DATA_AND_BASE, "marker": "KPEL50A0",
          "comment": "Registration templates.",
          "key": "CompanyId, Name", "indexes": [("byName", "Name")]},
         {"table": "MAIMPEXP", "folder": DATA_AND_BASE, "marker": "KPEL51A0",
          "comment": "Deals staged by the import plug-ins (they write this layout too).",
          "key": "Control, DlrNo", "indexes": [("byLastName", "Owner1LastName")]},
     ]),
    ("shared.schema",
     "Shared tables of the registration side.",
     [
         {"layout": "Lienholder",
          "comment": "Lienholders; FAVOURITE is added by ALTER TABLE after creation."},
         {"table": "MALIENHD", "folder": DATA_AND_BASE, "uses": "Lienholder",
          "added": [("FAVOURITE", "CHAR(1)")],
          "key": "LienholderId", "indexes": [("LienLastNameKey", "LastName")]},
         {"table": "MALIENHD_BACKUP", "folder": DATA_AND_BASE, "uses": "Lienholder",
          "comment": "The previous MALIENHD, renamed during a lienholder refresh; never created.",
          "renamed": "MALIENHD",
          "added": [("FAVOURITE", "CHAR(1)")],
          "key": "LienholderId", "indexes": [("LienLastNameKey", "LastName")]},
         {"table": "MAINSURE", "folder": DATA_AND_BASE, "comment": "Insurance companies.",
          "key": "InsNumber", "indexes": [("byName", "InsName, InsNumber")]},
         {"table": "MAOWNER", "folder": DATA_AND_BASE, "marker": "KPEL50A0 UNTESTED",
          "comment": "Saved owners.",
          "key": "OwnerId", "indexes": [("byOwnerName", "LastName, FirstName")]},
         {"table": "MAREGMSG", "folder": DATA_AND_BASE, "comment": "Messages of a registration.",
          "key": "CompanyId, Control", "indexes": []},
         {"table": "MAREGCRT", "folder": DATA_AND_BASE, "marker": "KPEL50A0",
          "comment": "Registration certificate print data.",
          "key": "CompanyId, Control", "indexes": []},
         {"table": "MARECOVR", "folder": DATA_AND_BASE, "marker": "KPEL50A0 UNTESTED",
          "comment": "The recover list.",
          "key": "CompanyId, Control", "indexes": []},
         {"table": "MARLST", "folder": DATA_AND_BASE,
          "comment": "The host list request; no key.", "indexes": []},
     ]),
    ("comm.schema",
     "Communication tables: exchange headers and stored host replies, one station's rows\n"
     "told apart by MachineCode.",
     [
         {"table": "COMMHDR", "folder": "DATA",
          "key": "CompanyId, MachineCode, StateCode", "indexes": []},
         {"table": "COMM", "folder": "DATA",
          "key": "RecordID, MachineCode, Control, InquiryID, Instance", "indexes": []},
         {"table": "COMMREGT", "folder": "DATA",
          "key": "RecordID, MachineCode, SortData, Control, RecType, Instance", "indexes": []},
     ]),
    ("company.schema",
     "Companies (dealerships) and their locations.",
     [
         {"table": "MACOMPNY", "folder": DATA_AND_BASE, "marker": "KPEL50A0",
          "added": [("Email", "CHAR(50)"), ("PhoneType", "CHAR(10)")],
          "key": "CompanyId",
          "indexes": [("byName", "Name1"), ("byKELBCode", "KELBCode"), ("byDMVCode", "DMVCode")]},
         {"table": "MALOCATN", "folder": DATA_AND_BASE,
          "key": "LocationID",
          "indexes": [("byCompany", "CompanyID, Name"), ("byName", "Name")]},
     ]),
]

# Reference tables of the TBLS folder. GarTown is the program's own; the others come
# with the installation and only the columns the program reads are known, so they are
# written here by hand (see the comments in the output).
REFERENCE_TEXT = """\
# Reference tables of the TBLS folder.

# Garages by town: created by the program when missing, filled from the shipped
# garage files and extended by the clerk. UniqueGarage is a plain (non-unique) index.
TABLE GarTown
FOLDER TBLS
{GarTown}
KEY GarageId
INDEX UniqueGarage ON City, ZipCode

# The tables below come with the installation, rows and all; the program never
# creates them. Each lists the columns the program reads.

# Inventory item kinds. The column behind the index byDMVTag is not among the
# columns the program reads, so that index is not listed.
TABLE Maivcode
FOLDER TBLS
SHIPPED
COLUMN IvTagType CHAR(4)
COLUMN IvDescription CHAR(30)
COLUMN IvDescShort CHAR(8)
INDEX byTagType ON IvTagType
INDEX byDesc ON IvDescription

# Inventory item statuses.
TABLE Maivstat
FOLDER TBLS
SHIPPED
COLUMN IvStatCd CHAR(1)
COLUMN IvStatDesc CHAR(12)

# Series of an inventory item kind (one DEC row per decal year offered).
TABLE MaIvSer
FOLDER TBLS
SHIPPED
COLUMN IvTagType CHAR(4)
COLUMN IvSeries CHAR(5)
COLUMN IvDescription CHAR(30)
"""


def write_columns(out, cols, verb="COLUMN"):
    for name, typ in cols:
        out.append("%s %s %s" % (verb, name, typ))


def render(columns):
    files = {}
    for file_name, heading, blocks in FILES:
        out = ["# " + l for l in heading.splitlines()]
        for b in blocks:
            out.append("")
            if "comment" in b:
                out.append("# " + b["comment"])
            if "layout" in b:
                out.append("LAYOUT " + b["layout"])
                write_columns(out, columns[b["layout"]])
                continue
            out.append("TABLE " + b["table"])
            out.append("FOLDER " + b["folder"])
            if "renamed" in b:
                out.append("RENAMED FROM " + b["renamed"])
            if "uses" in b:
                out.append("USES " + b["uses"])
            else:
                write_columns(out, columns[b["table"]])
            for name, typ in b.get("added", []):
                out.append("ADD COLUMN %s %s" % (name, typ))
            if "marker" in b:
                out.append("MARKER " + b["marker"])
            if "key" in b:
                out.append("KEY " + b["key"])
            for name, fields in b["indexes"]:
                out.append("INDEX %s ON %s" % (name, fields))
        files[file_name] = "\n".join(out) + "\n"
    gar = []
    write_columns(gar, columns["GarTown"])
    files["reference.schema"] = REFERENCE_TEXT.format(GarTown="\n".join(gar))
    return files


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        doc = Document(f.read())
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "defs")
    columns = read_columns(doc)
    for name, text in render(columns).items():
        path = os.path.join(out_dir, name)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("wrote", os.path.normpath(path))
    for name, cols in sorted(columns.items()):
        print("  %-14s %3d columns" % (name, len(cols)))


if __name__ == "__main__":
    main()
