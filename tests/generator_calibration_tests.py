#!/usr/bin/env python3
"""The calibration generator on the real tables and on small ones: the
family counts, the rows' leads and the calls it writes."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "codegen"))
import gen_calibration  # noqa: E402
from genutil import TableError  # noqa: E402

TABLES = os.path.join(ROOT, "codegen", "calibration")
FAMILY_HEADER = "family\tworker\tparams\tcount\tlead\trecorded\n"
EXPORT_HEADER = "export\tmodel\tfamily\tcode\tfixed\trecord\n"
ONE_FAMILY = FAMILY_HEADER + "f\tW\tCalHandle calHandle, float64 value\t1\tcode\tW\n"


def run(families=None, exports=None):
    """The library source written from the tables (the real ones where None)."""
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for name, text in (("families.tsv", families), ("exports.tsv", exports)):
            path = os.path.join(TABLES, name)
            if text is not None:
                path = os.path.join(tmp, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            paths.append(path)
        out = os.path.join(tmp, "out")
        gen_calibration.main(["gen_calibration.py"] + paths + [os.path.join(TABLES, "names.tsv"), out])
        with open(os.path.join(out, "library", "ccalibration_models.cpp"), encoding="utf-8") as f:
            return f.read()


class CalibrationGenerator(unittest.TestCase):
    def test_the_real_tables_give_one_export_a_row(self):
        source = run()
        self.assertEqual(source.count("\nint32 Orvel"), 162)
        self.assertIn("OrvelAdjustGobuCal(CalHandle calHandle, const char channels[], float64 value, int32 coupling) "
                      "{ return OrvelModraAdjustPhysicalChannelsF64WithCoupling(calHandle, 16136, channels, value, "
                      "coupling); }", source)
        self.assertIn('felkorAIChanGainCalSetupFixedGain("OrvelSetupVeduCal", calHandle, channelName, 42.0, 14761)',
                      source)
        self.assertIn('nVQTASKSVC100::MAPIPellowVezuCalSetup', source)

    def test_refusals_name_the_row(self):
        cases = [
            ("a family with fewer members than its count", ONE_FAMILY.replace("\t1\t", "\t2\t"),
             EXPORT_HEADER + "OrvelX\tX\tf\t5\t-\t-\n", "family f has 1 exports, not 2"),
            ("an unknown family", ONE_FAMILY, EXPORT_HEADER + "OrvelX\tX\tg\t5\t-\t-\n", "unknown family g"),
            ("a code-led row without a code", ONE_FAMILY, EXPORT_HEADER + "OrvelX\tX\tf\t-\t-\t-\n", "takes a code"),
            ("an export twice", ONE_FAMILY,
             EXPORT_HEADER + "OrvelX\tX\tf\t5\t-\t-\nOrvelX\tX\tf\t5\t-\t-\n", "export OrvelX twice"),
            ("a first parameter other than the handle", ONE_FAMILY.replace("CalHandle calHandle, ", ""),
             EXPORT_HEADER + "OrvelX\tX\tf\t5\t-\t-\n", "not calHandle"),
        ]
        for what, families, exports, message in cases:
            with self.subTest(what):
                with self.assertRaises(TableError) as caught:
                    run(families, exports)
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
