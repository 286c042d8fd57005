#!/usr/bin/env python3
"""The timing and trigger configuration table: its rows agree with the
property tables on every attribute they set, and the reader refuses rows
that the frame and the stand-in could not serve, naming the table line."""
import glob
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "codegen"))
import gen_timing  # noqa: E402
import propertymodel  # noqa: E402
from genutil import read_enums  # noqa: E402

ENUMS = os.path.join(ROOT, "codegen", "channels", "enums.tsv")
TABLE = os.path.join(ROOT, "codegen", "timing", "configurations.tsv")
PROPERTY_TABLES = sorted(glob.glob(os.path.join(ROOT, "codegen", "properties", "*.tsv")))
HEADER = "export\tgroup\ttype\tcheck\tparams\tsets\n"
# The property type of the attribute that each kind of argument sets.
PROPERTY_TYPE = {"terminal": "str", "text": "str", "wide": "str", "single": "str", "list": "strlist", "f64": "f64",
                 "u64": "u64", "u32": "u32", "e": "i32", "i": "i32", "a": "i32a", "f64a": "f64a", "time": "time"}


def configurations(path=TABLE):
    enums, members = read_enums(ENUMS)
    return gen_timing.read_configurations(path, enums, members)


class RealTable(unittest.TestCase):
    def test_every_attribute_an_argument_sets_is_a_timing_row_of_its_type(self):
        rows = {r.id: r for r in propertymodel.read_model(ENUMS, PROPERTY_TABLES)}
        for c in configurations():
            for p in c.args:
                where = f"{c.export} {p.name} ({p.sets:04X})"
                self.assertIn(p.sets, rows, where)
                # the absolute-time accessors are hand-written rows
                self.assertEqual(rows[p.sets].hand_written, p.kind.name == "time", where)
                row = rows[p.sets]
                self.assertEqual(row.reach, "timing", where)
                self.assertEqual(row.type, PROPERTY_TYPE[p.kind.name], where)
                if p.kind.name in ("e", "i"):
                    self.assertEqual(row.enum, p.enum, where)
                    # an enumerated value is recorded with the identifier of the property it sets
                    self.assertEqual(p.attribute, p.sets, where)

    def test_the_single_terminal_rule_names_the_source_property_and_triggers_set_no_sample_timing(self):
        for c in configurations():
            for p in c.singles:
                self.assertTrue(c.group.endswith("Trigger"), c.export)
            if c.group != "sampleTiming":
                self.assertEqual((c.mode, c.samps, c.rate), (-1, -1, -1), c.export)


class Refusals(unittest.TestCase):
    CASES = [
        ("unknown kind", "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\tsrc:string\t1407", "unknown kind"),
        ("one attribute short", "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\tsrc:single edge:e1404:tEdge\t1407",
         "1 attributes under sets for 2 arguments"),
        ("an array without its count", "OrvelCfgXTrig\tstartTrigger\tAnlgMultiEdge\t-\tlevels:f64a\t3123",
         "array levels without its count"),
        ("a count before its array",
         "OrvelCfgXTrig\tstartTrigger\tAnlgMultiEdge\t-\tn:cnt levels:f64a\t3123", "count n after no array"),
        ("two counts", "OrvelCfgXTrig\tstartTrigger\tAnlgMultiEdge\t-\tlevels:f64a n:cnt m:cnt\t3123",
         "one count parameter"),
        ("a kind that only a creator takes", "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\tsrc:single1407\t1407",
         "the attribute it sets"),
        ("a creator's kind", "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\tn:b32\t1407", "unknown kind b32"),
        ("a sample timing without its mode", "OrvelCfgXTiming\tsampleTiming\tImplicit\t-\tn:u64\t1310",
         "sets the sample mode"),
        ("a rate that is no float64",
         "OrvelCfgXTiming\tsampleTiming\tImplicit\t-\tm:e1300:tAcquisitionType n:u64 r:u32\t1300 1310 1344",
         "the rate (1344) is a float64"),
        ("unknown group", "OrvelCfgXTrig\tpauseTrigger\tDigEdge\t-\t-\t-", "unknown group"),
        ("a type that is no member", "OrvelCfgXTrig\tstartTrigger\tSideways\t-\t-\t-", "no enumeration member"),
        ("an unknown enumeration", "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\tedge:e1404:tSideways\t1404",
         "unknown enumeration tSideways"),
        ("two single terminals",
         "OrvelCfgXTrig\tstartTrigger\tDigEdge\t-\ta:single b:single\t1407 1434", "more than one parameter"),
        ("an export twice", "OrvelDisableXTrig\tstartTrigger\tNone\t-\t-\t-\n" * 2, "OrvelDisableXTrig twice"),
    ]

    def test_rows_the_frame_cannot_serve_are_refused_with_their_line(self):
        for name, rows, message in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "configurations.tsv")
                with open(path, "w", encoding="utf-8") as f:
                    f.write("# a comment\n" + HEADER + rows + "\n")
                with self.assertRaises(SystemExit) as raised:
                    configurations(path)
                self.assertIn(message, str(raised.exception))
                if "twice" not in message:
                    self.assertIn("configurations.tsv:3 (OrvelCfgX", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
