#!/usr/bin/env python3
"""The raise sites whose component, source file, line and code the system
fixes, from codegen/raisesites.tsv (read by its header; every value checked,
refusals as table:line (site)).

Usage: gen_raise_sites.py TABLE STATUS_CODES ROOT GENERATED

A row's line is a number, or TABLE:COLUMN (a rule): the lines stand in that
column of another generator's table, one per row of it (a property's get, a
superseded function, a creator's refresh), and the site fixes only the
component, the file and the code. Writes
  library/raiseSites.h          nRaiseSite::k<site>: a tRaiseSite {file, line,
                                code} per numbered row, a tRaiseRule {file,
                                code} per rule
  tests/vqcbind_raise_sites_tests.h  every row: site, component, file, line
                                (0 for a rule), code, where it is raised
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genutil import Column, Schema, TableError, c_string, read_table, write_if_changed  # noqa: E402

PROGRAM = "gen_raise_sites"
SCHEMA = Schema("raise site", [
    Column("site"),        # the site's name: nRaiseSite::k<site>
    Column("component"),   # the component the report names: the library's own, vqcbindu
    Column("file"),        # the source file the report names
    Column("line"),        # the line the report names, or TABLE:COLUMN (a rule: the lines of that column)
    Column("code"),        # the status code by its name in source/frame/statusCodes.h; - for none of its own
    Column("raised"),      # the library files that name the site, ","-separated
])
COMPONENT = "vqcbindu"
CODE_NAME = re.compile(r"\b(?:constexpr|const)\s+int32\s+(k(?:Error|Warning)\w*)\s*=")
SITE = re.compile(r"[A-Z][A-Za-z0-9]*")
FILE = re.compile(r"[A-Za-z0-9_./]+")
RULE = re.compile(r"([a-z]+(?:/[a-z_]+\.tsv)?):(\w+)")
LIBRARY = ("source/", "package/windows/")
# The tables whose rows may fix a rule's lines: a folder of tables or one table.
RULE_TABLES = {"properties": "codegen/properties", "handwritten/exports.tsv": "codegen/handwritten/exports.tsv",
               "channels/creators.tsv": "codegen/channels/creators.tsv"}


def header_of(path):
    """The header line's columns of a table (comments and settings skipped)."""
    with open(path, encoding="utf-8") as f:
        for text in f:
            if text.strip() and not text.startswith(("#", "@")):
                return text.rstrip("\n").split("\t")
    return []


def rule_columns(root, table):
    """The columns that every table of a rule's table (or folder) has."""
    path = os.path.join(root, RULE_TABLES[table])
    paths = [os.path.join(path, n) for n in sorted(os.listdir(path)) if n.endswith(".tsv")] \
        if os.path.isdir(path) else [path]
    columns = [set(header_of(p)) for p in paths]
    return set.union(*columns) if columns else set()


class Site:
    def __init__(self, row, codes, root):
        self.where = row.where()
        self.name = row["site"]

        def fail(message):
            raise TableError(f"{PROGRAM}: {self.where} ({self.name}): {message}")

        if not SITE.fullmatch(self.name):
            fail("a site is named in CamelCase, starting with a capital")
        if row["component"] != COMPONENT:
            fail(f"component {row['component']!r}: the library raises as {COMPONENT}")
        self.component = row["component"]
        if not FILE.fullmatch(row["file"]):
            fail(f"file {row['file']!r}: a source path of letters, digits, '_', '.' and '/'")
        self.file = row["file"]
        self.rule = None
        if row["line"].isdigit():
            self.line = int(row["line"])
            if self.line >= 1 << 32:
                fail(f"line {self.line} does not fit 32 bits")
        else:
            m = RULE.fullmatch(row["line"])
            if not m or m.group(1) not in RULE_TABLES:
                fail(f"line {row['line']!r}: a number, or TABLE:COLUMN of {', '.join(RULE_TABLES)}")
            if m.group(2) not in rule_columns(root, m.group(1)):
                fail(f"line {row['line']!r}: {RULE_TABLES[m.group(1)]} has no column {m.group(2)}")
            self.rule = row["line"]
            self.line = 0
        if row["code"] != "-" and row["code"] not in codes:
            fail(f"code {row['code']!r}: a name of source/frame/statusCodes.h, or - (a trace, or a code given)")
        if row["code"] == "-" and self.rule:
            fail("a rule raises a code")
        self.code = row["code"]
        self.raised = row["raised"].split(",")
        for path in self.raised:
            if not path.startswith(LIBRARY) or not path.endswith((".cpp", ".h")):
                fail(f"raised {path!r}: a source file of the library (source/…, package/windows/…)")
            if not os.path.isfile(os.path.join(root, path)):
                fail(f"raised {path!r}: no such file")
        if len(set(self.raised)) != len(self.raised):
            fail("a file is named twice under raised")


def read_sites(path, status_codes, root):
    with open(status_codes, encoding="utf-8") as f:
        codes = set(CODE_NAME.findall(f.read()))
    sites, names, places = [], {}, {}
    for row in read_table(path, SCHEMA, PROGRAM):
        site = Site(row, codes, root)
        if site.name in names:
            raise TableError(f"{PROGRAM}: {site.where} ({site.name}): the site appears twice "
                             f"(first at line {names[site.name]})")
        names[site.name] = row.line
        if not site.rule:
            place = (site.file, site.line)
            if place in places:
                raise TableError(f"{PROGRAM}: {site.where} ({site.name}): {site.file} line {site.line} is site "
                                 f"{places[place]} already")
            places[place] = site.name
        sites.append(site)
    if not sites:
        raise TableError(f"{PROGRAM}: {os.path.basename(path)}: no site")
    return sites


BANNER = "/* Generated by codegen/gen_raise_sites.py from codegen/raisesites.tsv: do not edit. */\n"


def library_header(sites):
    out = [BANNER, "#pragma once\n#include \"statusCodes.h\"\n\nnamespace nVQCBIND100 {\n\n",
           "// A raise whose source file, line and code the system fixes.\n",
           "struct tRaiseSite {\n    const char* file;\n    uInt32 line;\n    int32 code;\n};\n\n",
           "// A rule of such raises: the file and the code; each line is a row's of another table.\n",
           "struct tRaiseRule {\n    const char* file;\n    int32 code;\n};\n\n",
           "namespace nRaiseSite {\n"]
    for s in sites:
        code = "0" if s.code == "-" else s.code
        if s.rule:
            out.append(f"inline constexpr tRaiseRule k{s.name} = {{{c_string(s.file)}, {code}}};  // lines: {s.rule}\n")
        else:
            out.append(f"inline constexpr tRaiseSite k{s.name} = {{{c_string(s.file)}, {s.line}, {code}}};\n")
    out.append("}  // namespace nRaiseSite\n\n}  // namespace nVQCBIND100\n")
    return "".join(out)


def test_rows(sites):
    out = [BANNER, "#pragma once\n#include \"statusCodes.h\"\n\nnamespace nVQRAISETEST {\n\n",
           "struct tRaiseSiteRow {\n    const char* site;\n    const char* component;\n    const char* file;\n",
           "    unsigned line;      // 0 for a rule\n    const char* rule;   // TABLE:COLUMN of a rule, else \"\"\n",
           "    int code;           // 0: none of its own (a trace, or a code given)\n    const char* raised;\n};\n\n",
           "const tRaiseSiteRow kRaiseSiteRows[] = {\n"]
    for s in sites:
        code = "0" if s.code == "-" else f"nVQCBIND100::{s.code}"
        out.append(f"    {{{c_string(s.name)}, {c_string(s.component)}, {c_string(s.file)}, {s.line}, "
                   f"{c_string(s.rule or '')}, {code}, {c_string(','.join(s.raised))}}},\n")
    out.append("};\n\n}  // namespace nVQRAISETEST\n")
    return "".join(out)


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    table, status_codes, root, generated = argv[1:]
    sites = read_sites(table, status_codes, root)
    write_if_changed(os.path.join(generated, "library", "raiseSites.h"), library_header(sites))
    write_if_changed(os.path.join(generated, "tests", "vqcbind_raise_sites_tests.h"), test_rows(sites))


if __name__ == "__main__":
    main(sys.argv)
