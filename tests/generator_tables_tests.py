#!/usr/bin/env python3
"""The small tables that several generators read: the enumerations of the
exports' arguments, the version numbers and the fixed raise sites. A cell
the generators cannot use is refused with its table, line and row, never
taken as something else."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "codegen"))
import gen_raise_sites  # noqa: E402
import gen_version  # noqa: E402
from genutil import TableError, read_enums  # noqa: E402


def refusal(read, name, text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        try:
            read(path)
        except TableError as e:
            return str(e)
    return None


class Enumerations(unittest.TestCase):
    HEADER = "# a comment\ntype\tmembers\n"
    CASES = [
        ("a member without its value", "tEdge\tRising=10280 Falling\n", "enums.tsv:3 (tEdge)", "'Falling'"),
        ("a value that is no number", "tEdge\tRising=10280 Falling=x\n", "enums.tsv:3 (tEdge)", "'Falling=x'"),
        ("an enumeration twice", "tEdge\tRising=10280\ntEdge\tRising=10280\n", "enums.tsv:4 (tEdge)", "twice"),
        ("a member with two values", "tEdge\tRising=10280\ntSlope\tRising=10281\n", "enums.tsv:4 (tSlope)",
         "two values"),
    ]

    def test_members_are_member_equals_value_each_with_one_value(self):
        for name, rows, where, message in self.CASES:
            with self.subTest(name):
                text = refusal(read_enums, "enums.tsv", self.HEADER + rows)
                self.assertIsNotNone(text)
                self.assertIn(where, text)
                self.assertIn(message, text)

    def test_the_real_table_reads(self):
        enums, members = read_enums(os.path.join(ROOT, "codegen", "channels", "enums.tsv"))
        self.assertEqual(members["Cfg_Default"], -1)
        self.assertIn(("Rising", members["Rising"]), enums["tEdge"])


class Versions(unittest.TestCase):
    HEADER = "role\tmajor\tminor\tupdate\tphase\tbuild\n"
    OLDEST = "oldest\t1\t1\t0\t4\t12\n"
    CASES = [
        ("a field beyond its bits", "current\t18\t16\t0\t12\t0\n" + OLDEST, "version.tsv:2 (current)",
         "minor 16 does not fit 4 bits"),
        ("a field that is no number", "current\t18\t5\tx\t12\t0\n" + OLDEST, "version.tsv:2 (current)",
         "update 'x' is no number"),
        ("an unknown role", "newest\t18\t5\t0\t12\t0\n" + OLDEST, "version.tsv:2 (newest)", "unknown role"),
        ("a role twice", OLDEST + OLDEST, "version.tsv:3 (oldest)", "twice"),
        ("no current version", OLDEST, "version.tsv", "no 'current' version"),
        ("a row short of a field", "current\t18\t5\t0\t12\n" + OLDEST, "version.tsv:2", "5 cells"),
    ]

    def test_versions_are_numbers_that_fit_their_fields(self):
        for name, rows, where, message in self.CASES:
            with self.subTest(name):
                text = refusal(gen_version.read_versions, "version.tsv", self.HEADER + rows)
                self.assertIsNotNone(text)
                self.assertIn(where, text)
                self.assertIn(message, text)


class RaiseSites(unittest.TestCase):
    HEADER = "site\tcomponent\tfile\tline\tcode\traised\n"
    RAISED = "source/exports/ctask.cpp"
    CASES = [
        ("another component", "NullIsTaskDone\tvqframeu\tctask\t523\tkErrorNullOutputPointer\t" + RAISED,
         "raisesites.tsv:2 (NullIsTaskDone)", "raises as vqcbindu"),
        ("a line that is no number or rule", "NullIsTaskDone\tvqcbindu\tctask\t52x\tkErrorNullOutputPointer\t" + RAISED,
         "raisesites.tsv:2 (NullIsTaskDone)", "a number, or TABLE:COLUMN"),
        ("a rule of a column no table has",
         "Rule\tvqcbindu\tAPIImplementation\tproperties:lines\tkErrorNullOutputPointer\t" + RAISED,
         "raisesites.tsv:2 (Rule)", "no column lines"),
        ("a code the library does not name", "NullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNoSuchCode\t" + RAISED,
         "raisesites.tsv:2 (NullIsTaskDone)", "kErrorNoSuchCode"),
        ("a code as a number", "NullIsTaskDone\tvqcbindu\tctask\t523\t-200604\t" + RAISED,
         "raisesites.tsv:2 (NullIsTaskDone)", "'-200604'"),
        ("a file outside the library", "NullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\ttests/a.cpp",
         "raisesites.tsv:2 (NullIsTaskDone)", "a source file of the library"),
        ("a library file that does not exist",
         "NullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\tsource/exports/none.cpp",
         "raisesites.tsv:2 (NullIsTaskDone)", "no such file"),
        ("a site twice", ("NullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\t" + RAISED + "\n") * 2,
         "raisesites.tsv:3 (NullIsTaskDone)", "twice"),
        ("a file and line two sites share",
         "A\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\t" + RAISED + "\n"
         "B\tvqcbindu\tctask\t523\tkErrorOutOfMemory\t" + RAISED + "\n", "raisesites.tsv:3 (B)", "site A already"),
        ("a name that is no CamelCase", "nullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\t" + RAISED,
         "raisesites.tsv:2 (nullIsTaskDone)", "CamelCase"),
        ("a row short of a cell", "NullIsTaskDone\tvqcbindu\tctask\t523\tkErrorNullOutputPointer\n",
         "raisesites.tsv:2", "5 cells"),
    ]

    def read(self, path):
        return gen_raise_sites.read_sites(path, os.path.join(ROOT, "source", "frame", "statusCodes.h"), ROOT)

    def test_every_cell_is_checked(self):
        for name, rows, where, message in self.CASES:
            with self.subTest(name):
                text = refusal(self.read, "raisesites.tsv", self.HEADER + rows)
                self.assertIsNotNone(text)
                self.assertIn(where, text)
                self.assertIn(message, text)

    def test_the_real_table_reads_with_numbered_sites_and_rules(self):
        sites = self.read(os.path.join(ROOT, "codegen", "raisesites.tsv"))
        self.assertTrue(any(s.rule for s in sites))
        self.assertGreater(sum(1 for s in sites if not s.rule), 150)


if __name__ == "__main__":
    unittest.main()
