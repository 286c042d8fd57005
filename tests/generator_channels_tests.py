#!/usr/bin/env python3
"""The channel creator table: its rows agree with the property tables on
every attribute they record, its declarations name the Orvel_Val_ constants
of their enumerated arguments, and the reader refuses a row it cannot serve
with the table, line and row instead of generating something else."""
import glob
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "codegen"))
import gen_channels  # noqa: E402
import propertymodel  # noqa: E402
from genutil import TableError, read_enums  # noqa: E402

ENUMS = os.path.join(ROOT, "codegen", "channels", "enums.tsv")
TABLE = os.path.join(ROOT, "codegen", "channels", "creators.tsv")
PROPERTY_TABLES = sorted(glob.glob(os.path.join(ROOT, "codegen", "properties", "*.tsv")))
HEADER = "export\tframework\tio\tresult\torder\tfilter\tlines\tparams\tframework_args\n"
# A valid row, cell by cell; each refusal below changes one cell.
VALID = {"export": "OrvelCreateAIXChan", "framework": "MAPICreateAIXChan", "io": "ai:teds", "result": "retval",
         "order": "param", "filter": "customScaleName", "lines": "-",
         "params": "physicalChannel:wide nameToAssignToChannel:wide terminalConfig:cfg1097:tTerminalConfiguration "
                   "units:e1094:tVoltageUnits customScaleName:wide",
         "framework_args": "="}
# An enumerated argument recorded under an identifier of another kind of row.
RECORDED_ELSEWHERE = {("OrvelCreateTEDSAIBridgeChan", "units")}  # the TEDS units row (0x21E0), a string


def creators(path=TABLE):
    enums, _ = read_enums(ENUMS)
    return gen_channels.read_creators(path, enums)


def row(**cells):
    return "\t".join(dict(VALID, **cells)[c] for c in HEADER.split()) + "\n"


class RealTable(unittest.TestCase):
    def test_every_enumerated_argument_records_a_channel_row_of_its_enumeration(self):
        rows = {r.id: r for r in propertymodel.read_model(ENUMS, PROPERTY_TABLES)}
        checked = 0
        for c in creators():
            for p in c.params:
                if not p.attribute or (c.export, p.name) in RECORDED_ELSEWHERE:
                    continue
                where = f"{c.export} {p.name} ({p.attribute:04X})"
                self.assertIn(p.attribute, rows, where)
                if p.enum:
                    self.assertEqual(rows[p.attribute].enum, p.enum, where)
                else:  # the single terminal's source property
                    self.assertEqual(rows[p.attribute].type, "str", where)
                checked += 1
        self.assertGreater(checked, 100)

    def test_every_creation_argument_a_property_row_names_is_a_parameter_of_a_creator_of_its_kind(self):
        # sim_arg of a channel row: the creation arguments that set its attribute in the stand-in; a name that
        # is no creator's parameter would leave the attribute at its default, whatever the creation said
        takes = {}
        for c in creators():
            for p in c.params:
                takes.setdefault(p.name, set()).add(c.io.split(":")[0])
        checked = 0
        for r in propertymodel.read_model(ENUMS, PROPERTY_TABLES):
            kinds = {k.split(":")[0] for k in (r.sim_carriers or "").split(",")}
            for name in (r.sim_arg or "").split(",") if r.sim_arg else ():
                self.assertTrue(name in takes, f"{r.name}: sim_arg {name} is no creator's parameter")
                if "*" not in kinds:
                    self.assertTrue(takes[name] & kinds, f"{r.name}: sim_arg {name} of no creator of {kinds}")
                checked += 1
        self.assertGreater(checked, 50)

    def test_declarations_name_the_constants_of_their_enumerated_arguments(self):
        enums, _ = read_enums(ENUMS)
        with tempfile.TemporaryDirectory() as out:
            gen_channels.main(["gen_channels.py", TABLE, ENUMS, out])
            with open(os.path.join(out, "public", "vqcbind_channels.h"), encoding="utf-8") as f:
                lines = f.read().split("\n")
        declared = {}
        for i, line in enumerate(lines):
            if line.startswith("ORVEL_API int32 OrvelCreate"):
                declared[line.split()[2].split("(")[0]] = lines[i - 1]
        for c in creators():
            comment = declared[c.export]
            for p in c.params:
                members = [m for m, _ in enums[p.enum]] if p.enum else [m for m, _ in p.kind.values]
                if members:
                    self.assertIn(f"{p.name}: " + ", ".join(f"Orvel_Val_{m}" for m in members), comment, c.export)
        self.assertIn("lineGrouping: Orvel_Val_ChanPerLine, Orvel_Val_ChanForAllLines", declared["OrvelCreateDIChan"])


class Refusals(unittest.TestCase):
    CASES = [
        ("a misspelt channel kind", row(io="ai:ted"), "io 'ai:ted'"),
        ("a flag on another kind", row(io="ao:teds"), "io 'ao:teds'"),
        ("an unknown channel kind", row(io="xi"), "io 'xi'"),
        ("a misspelt order", row(order="paramz"), "order 'paramz'"),
        ("an unknown result", row(result="value"), "result 'value'"),
        ("a misspelt filter", row(filter="customScale"), "filter 'customScale'"),
        ("a filtered single terminal", row(params=VALID["params"] + " src:single18B2", filter="src"), "filter 'src'"),
        ("lines that are no pair", row(lines="3074"), "lines '3074'"),
        ("an unknown kind", row(params=VALID["params"] + " x:s"), "unknown kind"),
        ("the terminal configuration without its attribute",
         row(params=VALID["params"].replace("cfg1097", "cfg")), "names the attribute it records"),
        ("an enumeration the table does not know", row(params=VALID["params"].replace("tVoltageUnits", "tVolts")),
         "unknown enumeration tVolts"),
        ("a single terminal without its property", row(params=VALID["params"] + " src:single"),
         "names the property"),
        ("an array without its count", row(params=VALID["params"] + " table:f64values"), "without its count"),
        ("a count that does not follow its array at once",
         row(params=VALID["params"] + " table:f64values x:f64 n:cnt"), "follows it at once"),
        ("one string", row(params="physicalChannel:wide units:e1094:tVoltageUnits", filter="-"),
         "first two strings"),
        ("a parameter twice", row(params=VALID["params"] + " units:f64"), "units appears twice"),
        ("a framework argument without its parameter", row(framework_args="physicalChannel nameToAssignToChannel minVl"),
         "'minVl': no parameter"),
        ("a count passed to the framework", row(params=VALID["params"] + " t:f64values n:cnt",
                                                framework_args="physicalChannel nameToAssignToChannel n"),
         "does not reach the framework"),
        ("a constant that is no integer",
         row(framework_args="physicalChannel nameToAssignToChannel c=x:e1097:tTerminalConfiguration"), "no integer"),
        ("a port function without a line grouping", row(framework="MAPICreateAIXChan|MAPICreateAIXPortChan"),
         "line grouping"),
        ("a line grouping without a port function", row(params=VALID["params"] + " lineGrouping:lg"),
         "line grouping"),
        ("a framework function of another name", row(framework="CreateAIXChan"), "framework 'CreateAIXChan'"),
        ("a kind that only a configuration takes", row(params=VALID["params"] + " when:time"), "no time"),
    ]

    def test_rows_the_frame_cannot_serve_are_refused_with_their_line_and_row(self):
        for name, text, message in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "creators.tsv")
                with open(path, "w", encoding="utf-8") as f:
                    f.write("# a comment\n" + HEADER + text)
                with self.assertRaises(TableError) as raised:
                    creators(path)
                self.assertIn("creators.tsv:3 (OrvelCreateAIXChan)", str(raised.exception))
                self.assertIn(message, str(raised.exception))

    def test_the_valid_row_and_a_creator_twice(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "creators.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write(HEADER + row())
            (c,) = creators(path)
            self.assertEqual((c.io, c.flag, c.filter), ("ai", "teds", "customScaleName"))
            with open(path, "a", encoding="utf-8") as f:
                f.write(row())
            with self.assertRaises(TableError) as raised:
                creators(path)
            self.assertIn("creators.tsv:3 (OrvelCreateAIXChan): OrvelCreateAIXChan twice (first at line 2)",
                          str(raised.exception))

    def test_a_table_read_by_its_header(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "creators.tsv")
            for header, message in ((HEADER.replace("\tlines", ""), "no column lines"),
                                    (HEADER.replace("filter", "filtre"), "unknown column filtre")):
                with self.subTest(message):
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(header)
                    with self.assertRaises(TableError) as raised:
                        creators(path)
                    self.assertIn("creators.tsv:1", str(raised.exception))
                    self.assertIn(message, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
