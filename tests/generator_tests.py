#!/usr/bin/env python3
"""The property generator's model and emitters, run on small tables and on
the real ones: fixed raise lines, the lines of the logical file that the
per-table translation units record, table settings and the messages of the
checks."""
import glob
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "codegen"))
import gen_properties  # noqa: E402
import propertymodel  # noqa: E402

ENUMS = os.path.join(ROOT, "codegen", "channels", "enums.tsv")
TABLES = sorted(glob.glob(os.path.join(ROOT, "codegen", "properties", "*.tsv")))
SITE = re.compile(r'kSite\{"(Orvel\w+)", 0x[0-9A-F]+, (\d+)(?:, (\d+))?\}')


class Generated:
    """The outputs of one run over tables written from texts."""

    def __init__(self, texts=None, tables=None):
        self.dir = tempfile.TemporaryDirectory()
        paths = list(tables or [])
        for name, text in (texts or {}).items():
            path = os.path.join(self.dir.name, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(path)
        try:
            gen_properties.main(["gen_properties.py", ENUMS] + sorted(paths) + [os.path.join(self.dir.name, "out")])
        except BaseException:
            self.dir.cleanup()
            raise

    def __del__(self):
        self.dir.cleanup()

    def read(self, consumer, name):
        with open(os.path.join(self.dir.name, "out", consumer, name), encoding="utf-8") as f:
            return f.read()

    def shards(self):
        folder = os.path.join(self.dir.name, "out", "library")
        return sorted(n for n in os.listdir(folder) if n.startswith("propertyAccessors_"))


def table(header, *rows, group="Chan"):
    lines = [f"@group\t{group}", "\t".join(header)] + ["\t".join(r) for r in rows]
    return "\n".join(lines) + "\n"


HEADER = ["name", "id", "type", "address", "reach", "retry", "ops", "preset", "line", "sim_carriers"]


class FixedLines(unittest.TestCase):
    def test_a_get_records_the_lines_its_row_fixes_and_the_other_exports_their_own(self):
        out = Generated({"t.tsv": table(HEADER,
                                        ["Coarse", "17F1", "i32", "chan", "channel", "i64", "GSR", "0", "16271,16298", "ai"],
                                        ["Plain", "17DD", "f64", "chan", "channel", "-", "GS", "-", "4711", "ai"],
                                        ["Own", "17DE", "f64", "chan", "channel", "-", "G", "-", "-", "ai"])})
        sites = {m.group(1): m.groups()[1:] for m in SITE.finditer(out.read("library", "propertyAccessors_t.cpp"))}
        self.assertEqual(sites["OrvelGetCoarse"], ("16271", "16298"))
        self.assertEqual(sites["OrvelGetPlain"], ("4711", None))
        for export in ("OrvelSetCoarse", "OrvelResetCoarse", "OrvelSetPlain", "OrvelGetOwn"):
            self.assertNotIn(sites[export][0], ("16271", "16298", "4711"))
            self.assertIsNone(sites[export][1])

    def test_two_lines_belong_to_the_int64_fallback_and_lines_to_scalar_gets(self):
        for row, message in (
                (["X", "1", "f64", "chan", "channel", "-", "GSR", "-", "1,2", "ai"], "two lines"),
                (["X", "1", "i32", "chan", "channel", "i64", "GSR", "0", "7", "ai"], "two lines"),
                (["X", "1", "str", "chan", "channel", "-", "GSR", "-", "7", "ai"], "scalar get"),
                (["X", "1", "f64", "chan", "channel", "-", "GSR", "-", "x", "ai"], "line number")):
            with self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(HEADER, row)})
            self.assertIn("t.tsv:3 (X)", str(raised.exception))
            self.assertIn(message, str(raised.exception))


class FixedSetLines(unittest.TestCase):
    HEADER = ["name", "id", "type", "address", "reach", "rule", "ops", "setLine", "sim_carriers"]

    def test_a_single_terminal_set_records_the_line_its_row_fixes(self):
        out = Generated({"t.tsv": table(self.HEADER,
                                        ["Src", "1417", "str", "task", "timing", "singleTerminal", "GSR", "142753", "*"])})
        sites = {m.group(1): m.groups()[1:] for m in SITE.finditer(out.read("library", "propertyAccessors_t.cpp"))}
        self.assertEqual(sites["OrvelSetSrc"], ("142753", None))
        self.assertNotEqual(sites["OrvelGetSrc"][0], "142753")

    def test_only_a_single_terminal_set_fixes_its_line(self):
        for row in (["Src", "1417", "str", "task", "timing", "plain", "GSR", "7", "*"],
                    ["Src", "1417", "str", "task", "timing", "singleTerminal", "G", "7", "*"]):
            with self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(self.HEADER, row)})
            self.assertIn("single-terminal set", str(raised.exception))


class LogicalFile(unittest.TestCase):
    def test_each_shard_records_the_lines_of_the_one_logical_file(self):
        """The shards' accessors, after one header, make "APIImplementation":
        every site's line is the line of its own return statement there, but
        for the gets whose rows fix their lines."""
        out = Generated(tables=TABLES)
        model = propertymodel.read_model(ENUMS, TABLES)
        fixed = {export: r.lines[0] for r in model if r.lines for op, export in r.exports() if op == "G"}
        fixed |= {export: r.set_line for r in model if r.set_line for op, export in r.exports() if op == "S"}
        self.assertTrue(any(r.set_line for r in model))
        header = gen_properties.ACCESSOR_HEADER_LINES
        logical = []
        for name in out.shards():
            text = out.read("library", name).split("\n")
            body = text[header:-2]  # the shard's own header, and its closing "}" and end
            self.assertEqual(text[-2:], ["}", ""])
            logical += body
        self.assertEqual(len(out.shards()), len(TABLES))
        count = 0
        for number, line in enumerate(logical, header + 1):
            for m in SITE.finditer(line):
                count += 1
                self.assertEqual(int(m.group(2)), fixed.get(m.group(1), number), m.group(1))
        self.assertGreater(count, 0)


class Checks(unittest.TestCase):
    def fails(self, texts, *words):
        with self.assertRaises(SystemExit) as raised:
            Generated(texts)
        for word in words:
            self.assertIn(word, str(raised.exception))

    def test_messages_name_the_table_line_and_row(self):
        h = ["name", "id", "type", "address", "reach", "ops", "sim_carriers"]
        self.fails({"t.tsv": table(h, ["X", "1", "u32", "chan", "channel", "GSR", "ai"])}, "t.tsv:3 (X)", "no family")
        self.fails({"t.tsv": table(h, ["X", "1", "f64", "sys", "channel", "G", "-"])}, "t.tsv:3 (X)", "reached")
        self.fails({"t.tsv": table(h + ["kinds"], ["X", "1", "f64", "chan", "channel", "G", "ai", "ai"])},
                   "t.tsv:2", "unknown column kinds")
        self.fails({"t.tsv": "name\tid\ttype\taddress\treach\tops\nX\t1\tf64\tchan\tchannel\tG\n"}, "no column group")
        self.fails({"a.tsv": table(h, ["X", "1", "f64", "chan", "channel", "G", "ai"]),
                    "b.tsv": table(h, ["X", "2", "f64", "chan", "channel", "G", "ai"])}, "b.tsv:3 (X)", "twice")
        self.fails({"a.tsv": table(h, ["X", "1", "f64", "chan", "channel", "G", "ai"]),
                    "b.tsv": table(h, ["Y", "1", "i32", "chan", "channel", "G", "ai"], group="Timing")},
                   "b.tsv:3 (Y)", "types f64 (X) and i32 (Y)")
        self.fails({"a.tsv": table(h, ["X", "1", "f64", "chan", "channel", "G", "ai"],
                                   ["Y", "1", "f64", "chan", "channel", "G", "ai"])}, "a.tsv:4 (Y)", "group Chan")

    def test_a_default_held_as_numbers_is_numbers_of_its_type(self):
        h = ["name", "id", "type", "address", "reach", "retry", "family", "ops", "sim_default", "sim_carriers"]
        cases = (
            (["X", "1", "f64", "task", "timing", "-", "-", "GSR", "ten", "*"], "sim_default 'ten': a float64 ('ten' is not)"),
            (["X", "1", "f64", "task", "timing", "-", "-", "GSR", "1.0.0", "*"], "a float64"),
            (["X", "1", "f64", "task", "timing", "-", "-", "GSR", "nan", "*"], "a float64"),
            (["X", "1", "u32", "chan", "channel", "u64", "-", "GSR", "-1", "ai"], "an integer from 0 to 4294967295"),
            (["X", "1", "u32", "chan", "channel", "u64", "-", "GSR", "1.5", "ai"], "an integer from 0"),
            (["X", "1", "i32", "task", "timing", "-", "-", "GSR", "2147483648", "*"], "an integer from -2147483648"),
            (["X", "1", "b32", "task", "timing", "-", "-", "GSR", "2", "*"], "0 or 1"),
            (["X", "1", "time", "task", "timing", "-", "handWritten", "GSR", "0", "*"], "an absolute time starts as -"),
            (["X", "1", "f64a", "name:device", "capability", "-", "-", "G", "1.0 l.5", "Dev1"],
             "a float64, each element ('l.5' is not)"),
            (["X", "1", "u8a", "name:physicalChannel", "framework", "-", "-", "G", "1 256", "-"], "an integer from 0 to 255"),
        )
        for row, message in cases:
            with self.subTest(row=row):
                self.fails({"t.tsv": table(h, row, group="Timing")}, "t.tsv:3 (X)", message)
        for row in (["X", "1", "f64", "task", "timing", "-", "-", "GSR", "-5.775e-07", "*"],
                    ["X", "1", "u32", "chan", "channel", "u64", "-", "GSR", "4294967295", "ai"],
                    ["X", "1", "f64a", "name:device", "capability", "-", "-", "G", "-10.0 .5 2e3", "Dev1"]):
            with self.subTest(row=row):
                Generated({"t.tsv": table(h, row, group="Timing")})

    def test_the_group_setting_gives_rows_without_a_group_theirs(self):
        h = ["name", "id", "type", "address", "reach", "ops", "group", "sim_carriers"]
        out = Generated({"t.tsv": table(h, ["X", "1", "f64", "chan", "channel", "G", "-", "ai"],
                                        ["Y", "2", "f64", "chan", "channel", "G", "Trig", "ai"], group="Timing")})
        records = out.read("library", "vqcbind_dispatch.h")
        self.assertIn('{0x1, tGroup::kTiming, tAddress::kChannel, tValue::kF64, kGet, "X"', records)
        self.assertIn('{0x2, tGroup::kTrig, tAddress::kChannel, tValue::kF64, kGet, "Y"', records)


class SuffixRows(unittest.TestCase):
    H = ["name", "inputs", "id", "type", "address", "reach", "rule", "ops", "sim_carriers"]

    def test_a_run_of_suffix_rows_gives_every_suffix_of_each_input_in_turn(self):
        out = Generated({"t.tsv": table(self.H,
                                        ["Before", "-", "10", "f64", "chan", "channel", "plain", "GSR", "ci"],
                                        ["Term", "InA,InB", "21,31", "str", "chan", "channel", "singleTerminal", "GSR",
                                         "ci"],
                                        ["Rate", "InA,InB", "22,32", "f64", "chan", "channel", "plain", "G", "ci"],
                                        ["After", "-", "11", "f64", "chan", "channel", "plain", "GSR", "ci"])})
        names = re.findall(r'\{"t", "(\w+)", 0x([0-9A-F]+), "(\w+)"', out.read("tests", "vqcbind_properties_tests.h"))
        self.assertEqual(names, [("Before", "10", "f64"), ("InATerm", "21", "str"), ("InARate", "22", "f64"),
                                 ("InBTerm", "31", "str"), ("InBRate", "32", "f64"), ("After", "11", "f64")])
        accessors = out.read("library", "propertyAccessors_t.cpp")
        self.assertIn('kSite{"OrvelSetInBTerm", 0x31, 42};\n'
                      '    return stringSet<tSingleTerminal<tChanString>, tChannelAddress>(kSite, data, taskHandle, channel);',
                      accessors)
        self.assertNotIn("OrvelSetInARate", accessors)

    def test_identifiers_are_one_per_input_and_the_inputs_stand_in_one_run(self):
        row = ["Term", "InA,InB", "21", "str", "chan", "channel", "plain", "GSR", "ci"]
        with self.assertRaises(SystemExit) as raised:
            Generated({"t.tsv": table(self.H, row)})
        self.assertIn("t.tsv:3", str(raised.exception))
        self.assertIn("2 inputs", str(raised.exception))
        other = ["Own", "-", "40", "f64", "chan", "channel", "plain", "GSR", "ci"]
        with self.assertRaises(SystemExit) as raised:
            Generated({"t.tsv": table(self.H, ["Rate", "InA,InB", "22,32", "f64", "chan", "channel", "plain", "G",
                                               "ci"], other,
                                      ["Term", "InA,InB", "21,31", "str", "chan", "channel", "plain", "G", "ci"])})
        self.assertIn("t.tsv:5", str(raised.exception))
        self.assertIn("more than one run", str(raised.exception))


HAND = ["name", "id", "type", "address", "reach", "family", "ops", "sim_carriers", "sim_held"]


class HandWrittenRows(unittest.TestCase):
    """A handWritten row: its declaration and dispatch record, what the
    stand-in holds, no body, and no line of the logical file."""

    def test_a_hand_written_row_has_a_record_and_a_declaration_but_no_body(self):
        plain = ["After", "17DE", "f64", "chan", "channel", "-", "G", "ai", "-"]
        alone = Generated({"t.tsv": table(HAND, plain)})
        out = Generated({"t.tsv": table(HAND, ["Stamp", "314B", "time", "task", "timing", "handWritten", "G", "*", "-"],
                                        ["Mask", "2986", "i32", "name:device", "capability", "handWritten", "G", "Dev1",
                                         "i32a"], plain, group="Trig")})
        body = out.read("library", "propertyAccessors_t.cpp")
        self.assertNotIn("OrvelGetStamp", body)
        self.assertNotIn("OrvelGetMask", body)
        self.assertEqual(SITE.findall(body), SITE.findall(alone.read("library", "propertyAccessors_t.cpp")))
        public = out.read("public", "vqcbind_properties.h")
        self.assertIn("int32 OrvelGetStamp(TaskHandle taskHandle, OrvelAbsoluteTime* data);", public)
        self.assertIn("typedef struct OrvelAbsoluteTime", public)
        dispatch = out.read("library", "vqcbind_dispatch.h")
        self.assertIn('{0x314B, tGroup::kTrig, tAddress::kTask, tValue::kTime, kGet, "Stamp", '
                      'tAccessor(&OrvelGetStamp)', dispatch)
        catalogue = out.read("standin", "vqframe_property_catalogue.h")
        self.assertIn("{0x314B, \"*\", kAttributeTime", catalogue)
        self.assertIn("{0x2986, nVQVALUE100::kValueI32Vector, \"Dev1\"", catalogue)
        tests = out.read("tests", "vqcbind_properties_tests.h")
        self.assertIn('{"t", "Stamp", 0x314B, "time", "Trig", (void*)&OrvelGetStamp, nullptr, nullptr}', tests)
        self.assertNotIn('"Stamp", 0x314B, "time", tAddress', tests)  # not among the generated rows

    def test_times_are_hand_written_and_held_forms_fit_their_rows(self):
        for row, message in (
                (["T", "304D", "time", "task", "timing", "-", "GSR", "*", "-"], "hand-written"),
                (["T", "304D", "time", "task", "timing", "handWritten", "GSR", "*", "i32a"], "sim_held i32a"),
                (["T", "2994", "f64", "name:device", "capability", "handWritten", "G", "Dev1", "i32a"],
                 "sim_held i32a"),
                (["T", "2994", "i32", "name:device", "capability", "handWritten", "G", "Dev1", "u64"], "sim_held")):
            with self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(HAND, row)})
            self.assertIn(message, str(raised.exception))


class HandWrittenExports(unittest.TestCase):
    """codegen/handwritten/exports.tsv: aliases of functions of the table with
    their parameters, superseded functions with their raise lines."""

    def run_table(self, *rows):
        import gen_handwritten
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "exports.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("export\tbody\tof\tline\tparams\n" + "".join("\t".join(r) + "\n" for r in rows))
            gen_handwritten.main(["gen_handwritten.py", path, os.path.join(folder, "out")])
            with open(os.path.join(folder, "out", "public", "vqcbind_handwritten.h"), encoding="utf-8") as f:
                public = f.read()
            with open(os.path.join(folder, "out", "library", "cobsolete_rows.h"), encoding="utf-8") as f:
                rows_h = f.read()
        return public, rows_h

    def test_aliases_and_superseded_rows(self):
        public, rows_h = self.run_table(["OrvelA", "handWritten", "-", "-", "TaskHandle taskHandle, int32* data"],
                                        ["OrvelB", "alias", "OrvelA", "-", "TaskHandle taskHandle, int32* data"],
                                        ["OrvelOld", "superseded", "-", "47", "TaskHandle taskHandle, bool32* data"])
        self.assertIn("ORVEL_API int32 OrvelB(TaskHandle taskHandle, int32* data); /* alias of OrvelA */", public)
        self.assertIn("VQ_SUPERSEDED(OrvelOld, (TaskHandle, bool32*), 47)", rows_h)
        self.assertNotIn("OrvelA", rows_h)

    def test_refusals(self):
        for rows, message in (
                ([["OrvelB", "alias", "OrvelA", "-", "void"]], "alias of OrvelA"),
                ([["OrvelA", "handWritten", "-", "-", "int32 a"], ["OrvelB", "alias", "OrvelA", "-", "int32 b"]],
                 "same parameters"),
                ([["OrvelOld", "superseded", "-", "-", "void"]], "raise line"),
                ([["OrvelA", "handWritten", "-", "-", "void"], ["OrvelA", "handWritten", "-", "-", "void"]], "twice"),
                ([["OrvelA", "copied", "-", "-", "void"]], "body"),
                # a parameter is a type and a name: one word is neither
                ([["OrvelA", "handWritten", "-", "-", "int32* data, foo"]], "cannot read the parameter 'foo'"),
                ([["OrvelA", "handWritten", "-", "-", "int32data"]], "cannot read the parameter 'int32data'")):
            with self.assertRaises(SystemExit) as raised:
                self.run_table(*rows)
            self.assertIn(message, str(raised.exception))


class Relations(unittest.TestCase):
    """Relations between rows are columns: a condition's list names the flag
    row it raises (sim_condition), a task row what of the task record answers
    it (sim_record); the model refuses a relation to a row that cannot hold it,
    and the stand-in's tables and descriptors come from the columns."""
    H = ["name", "id", "type", "address", "reach", "ops", "sim_condition", "sim_record"]
    FLAG = ["OverExist", "10", "b32", "task", "framework", "G", "-", "-"]
    LIST = ["Over", "11", "strlist", "task", "framework", "G", "OverExist", "-"]

    def generated(self, *rows):
        return Generated({"t.tsv": table(self.H, *rows, group="Read")})

    def test_conditions_and_record_fields_reach_the_stand_in(self):
        out = self.generated(self.FLAG, self.LIST,
                             ["DevExist", "20", "b32", "task", "device", "G", "-", "-"],
                             ["Dev", "21", "strlist", "task", "device", "G", "DevExist", "-"],
                             ["Details", "22", "strlist", "task", "device", "G", "unflagged", "-"],
                             ["Size", "30", "u32", "task", "framework", "GSR", "-", "inputBufferSize"],
                             ["Count", "31", "u32", "task", "framework", "G", "-", "channelCount"])
        catalogue = out.read("standin", "vqframe_property_catalogue.h")
        task = catalogue[catalogue.index("VQ_TASK_CONDITION_ROWS"):catalogue.index("VQ_DEVICE_CONDITION_ROWS")]
        device = catalogue[catalogue.index("VQ_DEVICE_CONDITION_ROWS"):catalogue.index("VQ_TASK_RECORD_FIELD_ROWS")]
        fields = catalogue[catalogue.index("VQ_TASK_RECORD_FIELD_ROWS"):]
        self.assertEqual(re.findall(r"\{(0x\w+|0), (0x\w+)\}", task), [("0x10", "0x11")])
        self.assertEqual(re.findall(r"\{(0x\w+|0), (0x\w+)\}", device), [("0x20", "0x21"), ("0", "0x22")])
        self.assertEqual(re.findall(r"\{(0x\w+), (kRecord\w+)\}", fields), [("0x30", "kRecordInputBufferSize")])
        functions = out.read("standin", "vqframe_properties.cpp")
        self.assertIn('{"set30", 0x30, 0.0, false, kNamedDevice, kRecordInputBufferSize}', functions)
        self.assertIn('{"get31", 0x31, 0.0, true, kNamedDevice, kRecordChannelCount}', functions)
        self.assertIn('{"get10", 0x10, 0.0, true}', functions)

    def test_a_relation_to_a_row_that_cannot_hold_it_is_refused(self):
        for rows, words in (
                ([self.FLAG, self.LIST[:6] + ["OverExists", "-"]], ("t.tsv:4 (Over)", "names no row OverExists")),
                ([self.FLAG, self.LIST[:6] + ["Over", "-"]], ("t.tsv:4 (Over)", "flag Over", "b32")),
                ([self.FLAG[:4] + ["device"] + self.FLAG[5:], self.LIST], ("t.tsv:4 (Over)", "its reach, framework")),
                ([self.FLAG, self.LIST, ["Twice", "12", "strlist", "task", "framework", "G", "OverExist", "-"]],
                 ("t.tsv:5 (Twice)", "flags Over already")),
                ([self.FLAG[:6] + ["Over", "-"], self.LIST], ("t.tsv:3 (OverExist)", "task string list")),
                ([self.FLAG, ["Chans", "12", "strlist", "sys", "framework", "G", "OverExist", "-"]],
                 ("t.tsv:4 (Chans)", "task string list")),
                ([["Size", "30", "f64", "task", "framework", "G", "-", "inputBufferSize"]],
                 ("t.tsv:3 (Size)", "inputBufferSize answers a task framework row of u32 or u64")),
                ([["Size", "30", "u32", "task", "framework", "G", "-", "inputBufferSize"],
                  ["Again", "31", "u64", "task", "framework", "G", "-", "inputBufferSize"]],
                 ("t.tsv:4 (Again)", "answers Size already")),
                ([["Size", "30", "u32", "task", "framework", "G", "-", "bufferSize"]], ("t.tsv:3 (Size)", "sim_record"))):
            with self.subTest(words[0] + " " + words[-1]):
                with self.assertRaises(SystemExit) as raised:
                    self.generated(*rows)
                for word in words:
                    self.assertIn(word, str(raised.exception))

    def test_every_flag_of_the_real_tables_flags_the_list_of_its_name(self):
        rows = propertymodel.read_model(ENUMS, TABLES)
        flagged = {r.condition_flag.name: r.name for r in rows if r.condition_flag}
        flags = [r.name for r in rows if r.type == "b32" and r.address == "task" and r.name.endswith("ChansExist")]
        self.assertGreater(len(flags), 15)
        for flag in flags:
            self.assertEqual(flagged.get(flag), flag[:-len("Exist")], flag)
        self.assertEqual(sorted(r.sim_record for r in rows if r.sim_record != "-"),
                         sorted(propertymodel.RECORD_FIELDS))


class NameArraySets(unittest.TestCase):
    H = ["name", "id", "type", "address", "reach", "ops"]

    def test_a_names_float64_array_is_set_from_the_callers_array_and_no_other_array_is(self):
        out = Generated({"t.tsv": table(self.H, ["Coeffs", "1234", "f64a", "name:scaleName", "framework", "GS"],
                                        group="Scale")})
        accessors = out.read("library", "propertyAccessors_t.cpp")
        self.assertIn('kSite{"OrvelSetCoeffs", 0x1234,', accessors)
        self.assertIn('arraySet<tF64Array, tFramework<nVQTASKSVC100::get1234, nVQTASKSVC100::set1234>, tNameAddress>'
                      '(kSite, data, arraySizeInElements, "scaleName", scaleName)', accessors)
        self.assertIn("void set1234(const nVQSTRING100::tCaseInsensitiveBasicString& name, "
                      "const nVQSTRING100::tVector<float64>& value, nVQSTATUS100::tStatus2& status)",
                      out.read("platform", "vqframe_properties.h"))
        self.assertIn("kNamedScale}, value, status)", out.read("standin", "vqframe_properties.cpp"))
        for row in (["Ids", "1235", "i32a", "name:physicalChannel", "framework", "GS"],
                    ["Coeffs", "1234", "f64a", "name:scaleName", "framework", "GSR"]):
            with self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(self.H, row, group="Scale")})
            self.assertIn("got only", str(raised.exception))


class Identifiers(unittest.TestCase):
    H = ["name", "id", "type", "address", "reach", "ops", "group", "sim_carriers"]

    def test_every_row_has_an_internal_constant_and_a_generic_row_a_public_one(self):
        out = Generated({"t.tsv": table(self.H, ["Later", "2A", "f64", "chan", "channel", "G", "-", "ai"],
                                        ["Own", "1F", "f64", "chan", "channel", "G", "none", "ai"],
                                        ["Earlier", "3", "f64", "chan", "channel", "G", "Trig", "ai"])})
        public = out.read("public", "vqcbind_properties.h")
        self.assertEqual(re.findall(r"#define (Orvel_Attr_\w+) (0x[0-9A-F]+)", public),
                         [("Orvel_Attr_Later", "0x2A"), ("Orvel_Attr_Earlier", "0x3")])
        self.assertEqual(re.findall(r"constexpr uInt32 (k\w+) = (0x[0-9A-F]+);", out.read("platform", "vqattribute_ids.h")),
                         [("kLater", "0x2A"), ("kOwn", "0x1F"), ("kEarlier", "0x3")])
        # The names by identifier, in the order the lookup's search needs.
        self.assertEqual(re.findall(r'\{(0x[0-9A-F]+), "(\w+)"\}', out.read("platform", "vqattribute_names.h")),
                         [("0x3", "Earlier"), ("0x1F", "Own"), ("0x2A", "Later")])


class DeclarationComments(unittest.TestCase):
    H = ["name", "id", "type", "address", "reach", "ops", "enum", "unit", "nullBuffer", "sim_default", "sim_carriers"]

    def comment_of(self, public, name):
        found = re.search(r"/\* " + name + r": (.*?) \*/\n", public, re.S)
        self.assertIsNotNone(found, name)
        return " ".join(found.group(1).split())

    def test_each_row_says_its_value_unit_constants_access_and_size_query(self):
        out = Generated({"t.tsv": table(
            self.H, ["Rate", "1", "f64", "task", "timing", "GSR", "-", "Hz", "-", "-", "*"],
            ["Mode", "2", "i32", "task", "timing", "G", "tAcquisitionType", "-", "-", "FiniteSamps", "*"],
            ["Term", "3", "str", "task", "timing", "G", "-", "-", "-", "-", "*"],
            ["Descr", "4", "str", "task", "timing", "GS", "-", "-", "refuse", "-", "*"],
            ["Vals", "5", "f64a", "task", "timing", "G", "-", "-", "-", "-", "*"], group="Timing")})
        public = out.read("public", "vqcbind_properties.h")
        self.assertEqual(self.comment_of(public, "Rate"), "float64, in hertz.")
        self.assertEqual(self.comment_of(public, "Mode"),
                         "int32, one of Orvel_Val_FiniteSamps, Orvel_Val_ContSamps, Orvel_Val_HWTimedSinglePoint; "
                         "read-only.")
        self.assertEqual(self.comment_of(public, "Term"), "string; read-only. " + gen_properties.TEXT_GET)
        self.assertEqual(self.comment_of(public, "Descr"), "string. " + gen_properties.TEXT_GET_NULL_REFUSED)
        self.assertEqual(self.comment_of(public, "Vals"), "float64 array; read-only. " + gen_properties.ARRAY_GET)
        # The comment stands just above the row's first declaration, in lines of at most 110 characters.
        self.assertRegex(public, r"\*/\nORVEL_API int32 OrvelGetVals\(")
        self.assertLessEqual(max(len(line) for line in public.splitlines() if not line.startswith("ORVEL_API")), 110)

    def test_a_unit_is_one_of_a_float64_row(self):
        for row, message in ((["N", "1", "i32", "task", "timing", "G", "-", "Hz", "-", "-", "*"], "float64 row's unit"),
                             (["N", "1", "f64", "task", "timing", "G", "-", "furlongs", "-", "-", "*"], "one of Hz")):
            with self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(self.H, row, group="Timing")})
            self.assertIn(message, str(raised.exception))

    def test_an_int32_that_is_no_enumeration_says_what_it_is(self):
        h = self.H + ["integer"]
        out = Generated({"t.tsv": table(
            h, ["Offset", "1", "i32", "task", "timing", "GSR", "-", "-", "-", "-", "*", "plain:signed offset in samples"],
            ["Couplings", "2", "i32", "task", "timing", "G", "-", "-", "-", "-", "*",
             "mask:couplings: 1 Orvel_Val_AC, 2 Orvel_Val_DC"],
            ["Modes", "3", "i32a", "task", "timing", "G", "tAcquisitionType", "-", "-", "-", "*", "-"], group="Timing")})
        public = out.read("public", "vqcbind_properties.h")
        self.assertEqual(self.comment_of(public, "Offset"), "int32, plain integer: signed offset in samples.")
        self.assertEqual(self.comment_of(public, "Couplings"),
                         "int32, bit mask of couplings: 1 Orvel_Val_AC, 2 Orvel_Val_DC; read-only.")
        self.assertEqual(self.comment_of(public, "Modes"),
                         "int32 array, each one of Orvel_Val_FiniteSamps, Orvel_Val_ContSamps, "
                         "Orvel_Val_HWTimedSinglePoint; read-only. " + gen_properties.ARRAY_GET)

    def test_what_an_int32_is_fits_its_row(self):
        h = self.H + ["integer"]
        cases = (
            (["N", "1", "f64", "task", "timing", "G", "-", "-", "-", "-", "*", "plain:a number"], "only an int32 row"),
            (["N", "1", "i32", "task", "timing", "G", "tEdge", "-", "-", "Rising", "*", "plain:a number"],
             "only an int32 row without an enumeration"),
            (["N", "1", "i32", "task", "timing", "G", "-", "-", "-", "-", "*", "count:of things"], "plain:<what it is>"),
            (["N", "1", "i32", "task", "timing", "G", "-", "-", "-", "-", "*", "mask:"], "plain:<what it is>"),
            (["N", "1", "i32", "task", "timing", "G", "-", "-", "-", "-", "*", "mask:1 Orvel_Val_Nonsense"],
             "Orvel_Val_Nonsense is no member"),
            (["N", "1", "i32a", "name:device", "capability", "G", "tEdge", "-", "-", "12109 4321", "Dev1", "-"],
             "4321 is the value of no member of tEdge"),
        )
        for row, message in cases:
            with self.subTest(message=message), self.assertRaises(SystemExit) as raised:
                Generated({"t.tsv": table(h, row, group="Timing")})
            self.assertIn(message, str(raised.exception))

    def test_every_row_of_the_real_tables_has_its_comment(self):
        public = Generated(tables=TABLES).read("public", "vqcbind_properties.h")
        rows = propertymodel.read_model(ENUMS, TABLES)
        for r in rows:
            self.assertIn(f"/* {r.name}: ", public)
        # An int32 value is never only "int32": its comment names its constants or says what number it is.
        for r in (r for r in rows if r.type == "i32"):
            with self.subTest(row=r.name):
                self.assertRegex(self.comment_of(public, r.name), r"^int32, (one of Orvel_Val_|plain integer: |bit mask of )")


if __name__ == "__main__":
    unittest.main()
