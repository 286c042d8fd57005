#!/usr/bin/env python3
"""Generates the property accessors from the tables in codegen/properties/
(one row per property; see its README) and the enumerations of
codegen/channels/enums.tsv:

  vqcbind_properties.h          public declarations of the accessors
  propertyAccessors.cpp         the accessors, each one instance of a shape of
                                source/accessors/propertyAccessors.h
  vqframe_properties.h          the framework's per-property functions
  vqframe_properties.cpp        the stand-in framework's per-property functions
  vqframe_property_catalogue.h  the stand-in's channel, timing-object, line and capability rows
  vqcbind_properties_tests.h    every row with its exports (tests only)
  vqframe_stream_catalogue.h    the stand-in's reader and writer attribute rows

The tables are checked first: no duplicate name or identifier, one type per
identifier, known types, shapes, patterns and enumeration members.

usage: gen_properties.py enums.tsv table.tsv... outdir
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_channels import write  # noqa: E402  (rewrites a file only when its text changed)

TYPES = {"f64", "i32", "b32", "u32", "u64", "str", "strlist", "f64a", "i32a", "u32a", "u8a"}
# Array types: C element type and element kind of source/accessors/propertyAccessors.h.
ARRAY = {"f64a": ("float64", "tF64Array"), "i32a": ("int32", "tI32Array"), "u32a": ("uInt32", "tU32Array"),
         "u8a": ("uInt8", "tU8Array")}
PATTERNS = {"helper", "observable", "int64Retry", "channelName", "scaleName", "stringList", "f64Vector", "fw", "fw64",
            "singleTerminal", "timing", "observableChannelName", "observableSingleTerminal", "taskHelper"}
C_SCALAR = {"f64": "float64", "i32": "int32", "b32": "bool32", "u32": "uInt32", "u64": "uInt64"}
KIND = {"f64": "tF64", "i32": "tI32", "b32": "tB32", "u32": "tU32", "u64": "tU64"}
CHANNEL_FAMILY = {("helper", "f64"): "tChanF64", ("helper", "i32"): "tChanI32", ("helper", "b32"): "tChanB32",
                  ("helper", "u32"): "tChanU32", ("observable", "i32"): "tChanObservableI32",
                  ("int64Retry", "i32"): "tChanI32I64", ("helper", "str"): "tChanString",
                  ("scaleName", "str"): "tChanScaleName", ("channelName", "str"): "tChanChannelName",
                  ("stringList", "strlist"): "tChanStringList", ("f64Vector", "f64a"): "tChanF64Vector",
                  ("singleTerminal", "str"): "tSingleTerminal<tChanString>"}
# Task-level families other than the framework's per-property functions.
TASK_FAMILY = {("timing", "f64"): "tTimingF64", ("timing", "i32"): "tTimingI32", ("timing", "b32"): "tTimingB32",
               ("timing", "u32"): "tTimingU32", ("timing", "u64"): "tTimingU64", ("timing", "str"): "tTimingString",
               ("observable", "i32"): "tTimingObservableI32", ("observable", "f64"): "tTimingObservableF64",
               ("observable", "str"): "tTimingObservableString",
               ("observableChannelName", "str"): "tTimingObservableChannelName",
               ("singleTerminal", "str"): "tSingleTerminal<tTimingString>",
               ("observableSingleTerminal", "str"): "tSingleTerminal<tTimingObservableString>",
               ("taskHelper", "i32"): "tTaskI32", ("taskHelper", "f64"): "tTaskF64", ("taskHelper", "b32"): "tTaskB32",
               ("taskHelper", "strlist"): "tTaskStringList"}
FRAMEWORK = ("fw", "fw64")

# ---- Read and write attribute objects, and task fields ----
# Stream attribute rows work on an attribute object of the task's read or
# write stream (attr: the row's class; the uInt32 rows fall back to uInt64,
# the Int64Retry rows to int64); task-field rows take their value from the
# task object, its reader or its writer. All are addressed by the task alone.
STREAM_FAMILY = {("readAttr", "i32"): "tStreamI32<tReadStream>", ("readAttr", "b32"): "tStreamB32<tReadStream>",
                 ("readAttr", "u32"): "tStreamU32<tReadStream>", ("readAttr", "u64"): "tStreamU64<tReadStream>",
                 ("readAttrInt64Retry", "i32"): "tStreamI32I64<tReadStream>",
                 ("writeAttr", "i32"): "tStreamI32<tWriteStream>", ("writeAttr", "b32"): "tStreamB32<tWriteStream>",
                 ("writeAttr", "u32"): "tStreamU32<tWriteStream>", ("writeAttr", "u64"): "tStreamU64<tWriteStream>",
                 ("writeAttrInt64Retry", "i32"): "tStreamI32I64<tWriteStream>",
                 ("readAttr", "str"): "tStreamString<tReadStream>",
                 ("readAllAvailSamp", "b32"): "tReadAllAvailSamp",
                 ("readerRawDataWidth", "u32"): "tRawDataWidth<tReaderObject>",
                 ("writerRawDataWidth", "u32"): "tRawDataWidth<tWriterObject>",
                 ("readerLinesBytesPerChan", "u32"): "tLinesBytesPerChan<tReaderObject>",
                 ("writerLinesBytesPerChan", "u32"): "tLinesBytesPerChan<tWriterObject>",
                 ("readerChannelCount", "u32"): "tChannelCount<countReadChannels>",
                 ("writerChannelCount", "u32"): "tChannelCount<countWriteChannels>"}
# The stream (reader 0x40000 or writer 0x50000 set of the stand-in) whose
# attribute catalogue holds a pattern's rows; task fields other than the
# read-all-available-samples setting hold no attribute.
STREAM_SET = {"readAttr": "READER", "readAttrInt64Retry": "READER", "readAllAvailSamp": "READER",
              "writeAttr": "WRITER", "writeAttrInt64Retry": "WRITER"}
STREAM_PATTERNS = {p for p, _ in STREAM_FAMILY}
PATTERNS |= STREAM_PATTERNS
TASK_FAMILY.update(STREAM_FAMILY)
# ---- Device capabilities, system accessors, channel framework functions ----
# cap: a name row through getDeviceCapabilitiesAttribute with a typed holder;
# its sets and resets (float64, bool32, int32 only) through the set and reset
# capability functions. Arrays and string lists are got only.
CAPABILITY = "cap"
CAPABILITY_TYPES = {"f64", "i32", "u32", "b32", "f64a", "i32a", "strlist"}
CAPABILITY_SETTABLE = {"f64", "b32", "i32"}
CAPABILITY_FAMILY = {"b32": "tCapabilityBool", "u32": "tCapabilityU32"}  # the others: tCapability
# The stand-in capability store's value type of each table type (nVQVALUE100::tValueType).
CAPABILITY_VALUE = {"f64": "kValueF64", "i32": "kValueI32", "u32": "kValueU32", "b32": "kValueU32",
                    "f64a": "kValueF64Vector", "i32a": "kValueI32Vector", "strlist": "kValueStringVector"}
# sys rows: no name, no task, no lock; get<ID>(value, status) only.
SYSTEM_TYPES = {"u32", "i32", "f64", "strlist"}
# Channel rows through the framework's per-property functions: the channel
# string itself (filtered) or the channel list; the second is a single-terminal set.
CHANNEL_FRAMEWORK = {("fwChannelString", "str"): "G", ("fwSingleTerminal", "str"): "GS"}
PATTERNS |= {CAPABILITY} | {p for p, _ in CHANNEL_FRAMEWORK}
# ---- Timing vectors, terminal lists, line lists and the stand-in's timing
# and line catalogues ----
PATTERNS |= {"terminalList", "line"}
TASK_FAMILY.update({("timing", "i32a"): "tTimingI32Vector", ("timing", "f64a"): "tTimingF64Vector",
                    ("terminalList", "strlist"): "tTimingTerminalList"})
LINE_FAMILY = {("line", "i32"): "tLineI32", ("line", "f64"): "tLineF64"}
# The patterns of the typed timing helpers: their rows make the stand-in's timing objects.
TIMING_PATTERNS = {"timing", "observable", "observableChannelName", "singleTerminal", "observableSingleTerminal",
                   "terminalList"}
PLACEMENTS = ("*", "trigger")  # the kinds column of a timing row

WIDE = "nVQSTRING100::tCaseInsensitiveBasicString"
STATUS = "nVQSTATUS100::tStatus2& status"
OPS = {"G": "Get", "S": "Set", "R": "Reset"}


def fail(message):
    raise SystemExit(f"gen_properties: {message}")


def read_enums(path):
    enums = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("type\t") or not line.strip():
                continue
            name, members = line.rstrip("\n").split("\t")
            enums[name] = dict(m.split("=") for m in members.split())
    return enums


class Row:
    def __init__(self, table, cols, enums):
        if len(cols) != 11:
            fail(f"{table}: row {cols[0]!r} has {len(cols)} columns, not 11")
        (self.name, ident, self.type, shape, self.pattern, self.ops, preset, self.enum, self.default, kinds,
         argument) = cols
        self.table = os.path.basename(table)
        self.id = int(ident, 16)
        self.shape, _, self.param = shape.partition(":")
        self.no_preset = preset == "none"
        self.kinds = None if kinds == "-" else kinds
        self.argument = None if argument == "-" else argument
        where = f"{self.table}: {self.name}"
        if self.type not in TYPES:
            fail(f"{where}: unknown type {self.type}")
        if self.pattern not in PATTERNS:
            fail(f"{where}: unknown pattern {self.pattern}")
        if self.shape not in ("chan", "task", "devs", "name", "sys", "lines") or (self.shape == "name") != bool(self.param):
            fail(f"{where}: unknown shape {shape}")
        if not self.ops or any(op not in OPS for op in self.ops):
            fail(f"{where}: operations {self.ops}")
        self.null_check = preset == "nullCheck"
        if preset not in ("-", "none", "nullCheck") or (self.no_preset and self.type != "i32"):
            fail(f"{where}: only an int32 row may be marked no preset")
        if self.null_check and (self.type != "str" or "G" not in self.ops):
            fail(f"{where}: only a string get refuses a NULL buffer")
        if self.shape == "chan" and (self.pattern, self.type) not in CHANNEL_FAMILY and not self.channel_framework():
            fail(f"{where}: no channel family for {self.pattern} {self.type}")
        if self.pattern in FRAMEWORK and self.type in ARRAY and self.ops != "G":
            fail(f"{where}: a framework array is got only")
        if self.shape == "name" and self.pattern not in FRAMEWORK + (CAPABILITY,):
            fail(f"{where}: a name row takes a framework function or a capability")
        self.check_names_and_system(where)
        if self.shape == "devs" and self.pattern in FRAMEWORK + ("taskHelper",):
            fail(f"{where}: a devs row takes a timing helper")
        if self.shape in ("task", "devs") and self.pattern not in FRAMEWORK and (self.pattern, self.type) not in TASK_FAMILY:
            fail(f"{where}: no task family for {self.pattern} {self.type}")
        if self.pattern in STREAM_PATTERNS and self.shape != "task":
            fail(f"{where}: a stream or task-field row is addressed by the task")
        if self.pattern.endswith("Int64Retry") and self.pattern in STREAM_PATTERNS and not self.no_preset:
            fail(f"{where}: an int32 stream row with the int64 fallback has no preset")
        if self.enum != "-":
            if self.type != "i32" or self.enum not in enums:
                fail(f"{where}: unknown enumeration {self.enum}")
            if self.default not in enums[self.enum]:
                fail(f"{where}: {self.default} is no member of {self.enum}")
            self.default_number = enums[self.enum][self.default]
            self.members = enums[self.enum]
        else:
            self.enum = None
            self.members = {}
            self.default_number = "0.0" if self.default == "-" else self.default

    def hex(self):
        return f"{self.id:X}"

    # ---- Device capabilities, system accessors, channel framework functions ----
    def channel_framework(self):
        return self.shape == "chan" and (self.pattern, self.type) in CHANNEL_FRAMEWORK

    def check_names_and_system(self, where):
        if self.pattern == CAPABILITY:
            if self.shape != "name" or self.type not in CAPABILITY_TYPES:
                fail(f"{where}: a capability is a name row of {sorted(CAPABILITY_TYPES)}")
            if self.ops != "G" and self.type not in CAPABILITY_SETTABLE:
                fail(f"{where}: only float64, bool32 and int32 capabilities are set and reset")
            if self.kinds is None:
                fail(f"{where}: a capability names the devices or physical-channel kinds that carry it")
        if self.shape == "sys" and (self.pattern != "fw" or self.type not in SYSTEM_TYPES or self.ops != "G"):
            fail(f"{where}: a system row is a framework get of {sorted(SYSTEM_TYPES)}")
        if self.shape == "chan" and self.pattern in {p for p, _ in CHANNEL_FRAMEWORK} and (
                not self.channel_framework() or any(op not in CHANNEL_FRAMEWORK[(self.pattern, self.type)]
                                                    for op in self.ops)):
            fail(f"{where}: {self.pattern} is a string row with operations {CHANNEL_FRAMEWORK.get((self.pattern, 'str'))}")

    def exports(self):
        suffix = "Ex" if self.shape == "devs" else ""
        return [(op, f"Orvel{OPS[op]}{self.name}{suffix}") for op in self.ops]

    def twins(self):
        """A devs row's exports without the suffix: (op, export, the Ex export it forwards to)."""
        if self.shape != "devs":
            return []
        return [(op, export[:-2], export) for op, export in self.exports()]


def read_rows(tables, enums):
    rows = []
    for table in tables:
        with open(table, encoding="utf-8") as f:
            lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
        if not lines or not lines[0].startswith("name\t"):
            fail(f"{table}: no header")
        rows += [Row(table, l.split("\t"), enums) for l in lines[1:]]
    return rows


def check_timing_and_lines(r):
    """A line row takes a per-line family; a timing row names its placement on the timing objects."""
    where = f"{r.table}: {r.name}"
    if (r.shape == "lines") != (r.pattern == "line"):
        fail(f"{where}: the line pattern goes with the lines shape")
    if r.shape == "lines" and (r.pattern, r.type) not in LINE_FAMILY:
        fail(f"{where}: no line family for {r.type}")
    if is_timing_row(r) and r.kinds not in PLACEMENTS:
        fail(f"{where}: a timing row's kinds column is * or trigger, not {r.kinds}")
    if is_timing_row(r) and r.type in ARRAY and r.default != "-":
        fail(f"{where}: a timing array starts empty")
    if r.pattern == "terminalList" and r.shape != "task":
        fail(f"{where}: a terminal list is task-wide")


def is_timing_row(r):
    return r.shape in ("task", "devs") and r.pattern in TIMING_PATTERNS


def check(rows):
    names, ids = {}, {}
    for r in rows:
        check_timing_and_lines(r)
        if r.name in names:
            fail(f"{r.name} appears twice ({names[r.name]}, {r.table})")
        names[r.name] = r.table
        if r.id in ids:
            other = ids[r.id]
            if other.type != r.type:
                fail(f"identifier 0x{r.id:X} has types {other.type} ({other.name}) and {r.type} ({r.name})")
            fail(f"identifier 0x{r.id:X} appears twice ({other.name}, {r.name})")
        ids[r.id] = r


# ---- C shapes ----
def lead_params(r):
    if r.shape == "chan":
        return ["TaskHandle taskHandle", "const char channel[]"]
    if r.shape == "task":
        return ["TaskHandle taskHandle"]
    if r.shape == "devs":
        return ["TaskHandle taskHandle", "const char deviceNames[]"]
    if r.shape == "sys":
        return []
    if r.shape == "lines":
        return ["TaskHandle taskHandle", "const char lines[]"]
    return [f"const char {r.param}[]"]


def value_params(r, op):
    if op == "R":
        return []
    t = r.type
    if t in C_SCALAR:
        return [f"{C_SCALAR[t]}* data" if op == "G" else f"{C_SCALAR[t]} data"]
    if t in ("str", "strlist"):
        return ["char data[]", "uInt32 bufferSize"] if op == "G" else ["const char* data"]
    if t in ARRAY:
        element = ARRAY[t][0]
        return [f"{element} data[]" if op == "G" else f"const {element} data[]", "uInt32 arraySizeInElements"]
    fail(f"no C shape for {t}")


def c_decl(r, op, export, twin=False):
    params = (["TaskHandle taskHandle"] if twin else lead_params(r)) + value_params(r, op)
    return f"int32 {export}({', '.join(params) or 'void'})"


def address(r):
    if r.pattern == "fwChannelString":
        return "tChannelStringAddress{taskHandle, channel}"
    if r.shape == "sys":
        return "tSystemAddress{}"
    if r.shape == "chan":
        return "tChannelAddress{taskHandle, channel}"
    if r.shape == "task":
        timing = r.pattern not in FRAMEWORK and r.pattern != "taskHelper" and r.pattern not in STREAM_PATTERNS
        return "tTimingAddress{taskHandle}" if timing else "tTaskAddress{taskHandle}"
    if r.shape == "devs":
        return "tDeviceListAddress{taskHandle, deviceNames}"
    if r.shape == "lines":
        return "tLineListAddress{{taskHandle, lines}}"
    return f'tNameAddress{{"{r.param}", {r.param}}}'


def family(r):
    ns = "nVQTASKSVC100::"
    if r.pattern == CAPABILITY:
        return CAPABILITY_FAMILY.get(r.type, "tCapability")
    if r.channel_framework():
        fns = ", ".join(f"{ns}{OPS[op].lower()}{r.hex()}" for op in r.ops)
        return f"tSingleTerminal<tChanFramework<{fns}>>" if r.pattern == "fwSingleTerminal" else f"tChanFramework<{fns}>"
    if r.shape == "sys":
        return f"tSystemFramework<{ns}get{r.hex()}>"
    if r.shape == "chan":
        return CHANNEL_FAMILY[(r.pattern, r.type)]
    if r.shape == "lines":
        return LINE_FAMILY[(r.pattern, r.type)]
    if r.pattern not in FRAMEWORK:
        return TASK_FAMILY[(r.pattern, r.type)]
    ns = "nVQTASKSVC100::"
    fns = [f"{ns}{OPS[op].lower()}{r.hex()}" if op in r.ops else "nullptr" for op in "GSR"]
    while fns[-1] == "nullptr":
        fns.pop()
    base = "tFramework64" if r.pattern == "fw64" else "tFrameworkBool" if r.type == "b32" else "tFramework"
    return f"{base}<{', '.join(fns)}>"


def body(r, op, export, line):
    site = f'{{"{export}", 0x{r.hex()}, {line}}}'
    a, fam, t = address(r), family(r), r.type
    if op == "R":
        return f"resetAccessor<{fam}>({site}, {a})"
    if t in C_SCALAR:
        if op == "G":
            preset = ", tPreset::none" if r.no_preset else ", tPreset::zero" if r.pattern == "int64Retry" else ""
            return f"scalarGet<{KIND[t]}, {fam}{preset}>({site}, {a}, data)"
        return f"scalarSet<{KIND[t]}, {fam}>({site}, {a}, data)"
    if t == "str" or r.pattern == "terminalList":
        get = "checkedStringGet" if r.null_check else "stringGet"
        return (f"{get}<{fam}>({site}, {a}, data, bufferSize)" if op == "G"
                else f"stringSet<{fam}>({site}, {a}, data)")
    if t == "strlist":
        return f"stringListGet<{fam}>({site}, {a}, data, bufferSize)"
    if t in ARRAY:
        return (f"arrayGet<{ARRAY[t][1]}, {fam}>({site}, {a}, data, arraySizeInElements)" if op == "G"
                else f"arraySet<{ARRAY[t][1]}, {fam}>({site}, {a}, data, arraySizeInElements)")


# ---- Framework per-property functions ----
def fw_value_type(r):
    if r.pattern == "fw64":
        return "uInt64"
    if r.type in ARRAY:
        return f"nVQSTRING100::tVector<{ARRAY[r.type][0]}>"
    if r.type == "strlist":
        return "nVQSTRING100::tWideStringVector"
    return {"f64": "float64", "i32": "int32", "b32": "uInt32", "u32": "uInt32", "u64": "uInt64", "str": WIDE}[r.type]


def fw_decls(r):
    """(return-free signature, generic call) of each framework function of a row."""
    t = fw_value_type(r)
    target = "tTask* task" if r.shape == "task" else f"const {WIDE}& name"
    arg = "task" if r.shape == "task" else "name"
    kind = "kFwString" if t == WIDE else "kFwVector" if r.type in ARRAY else "kFwNumber"
    # Device capabilities, system accessors, channel framework functions.
    if r.type == "strlist":
        kind = "kFwString"
    if r.shape == "sys":
        target, arg = None, None
    if r.pattern == "fwChannelString":
        target, arg, kind = f"tTask* task, const {WIDE}& channel", "task, channel", "kFwChannel"
    if r.pattern == "fwSingleTerminal":
        target, arg, kind = "tTask* task, const nVQSTRING100::tWideStringList& channels", "task, channels", "kFwChannel"
    setter = f"const {WIDE}& value" if t == WIDE else f"{t} value"
    out = []
    for op in r.ops:
        fn = f"{OPS[op].lower()}{r.hex()}"
        if target is None:  # a system function: the value alone
            sig = f"void {fn}({t}& value, {STATUS})"
            call = "value"
        elif op == "G":
            sig = f"void {fn}({target}, {t}& value, {STATUS})"
            call = f"value"
        elif op == "S":
            sig = f"void {fn}({target}, {setter}, {STATUS})"
            call = f"value"
        else:
            sig = f"void {fn}({target}, {STATUS})"
            call = None
        out.append((op, fn, sig, arg, call, kind, t))
    return out


# ---- The stand-in's attribute catalogues ----
# The class of a row's attribute: by its type, but for the classes that some
# patterns name (scale and channel names, the int64 fallbacks).
ATTRIBUTE_KIND = {"f64": "kAttributeF64", "i32": "kAttributeI32", "b32": "kAttributeU32", "u32": "kAttributeU32",
                  "u64": "kAttributeU64", "str": "kAttributeString", "strlist": "kAttributeStringList",
                  "i32a": "kAttributeI32Vector", "f64a": "kAttributeF64Vector"}
PATTERN_KIND = {"scaleName": "kAttributeScaleName", "channelName": "kAttributeChannelName",
                "observableChannelName": "kAttributeChannelName", "int64Retry": "kAttributeI64",
                "readAttrInt64Retry": "kAttributeI64", "writeAttrInt64Retry": "kAttributeI64"}
OBSERVABLE_PATTERNS = {"observable", "channelName", "observableChannelName", "observableSingleTerminal"}


def attribute_row(r, kinds):
    """One initializer of a stand-in attribute catalogue (tAttributeCatalogueRow)."""
    kind = PATTERN_KIND.get(r.pattern) or ATTRIBUTE_KIND[r.type]
    observable = "true" if r.pattern in OBSERVABLE_PATTERNS else "false"
    text = "L" + c_string("" if r.default == "-" else r.default) if r.type in ("str", "strlist") else "nullptr"
    number = r.default_number if r.type in C_SCALAR else "0.0"
    arg = c_string(r.argument) if r.argument else "nullptr"
    return f'    {{0x{r.hex()}, "{kinds}", {kind}, {observable}, {number}, {text}, {arg}}}, /* {r.name} */ \\\n'


def stream_catalogue(banner, rows):
    """One initializer per stream attribute row, for the stand-in's reader and writer sets."""
    out = [banner]
    for side in ("READER", "WRITER"):
        out.append(f"// The {side.lower()}'s attributes, for its attribute set (timingobjects.cpp).\n")
        out.append(f"#define VQ_{side}_CATALOGUE_ROWS \\\n")
        out += [attribute_row(r, "*") for r in rows if STREAM_SET.get(r.pattern) == side]
        out.append("\n")
    return "".join(out)


# ---- The stand-in's timing-object, line and per-device catalogues ----
def object_catalogues(rows):
    """The timing rows (every timing object holds each; the kinds column says
    whether the configuration functions set it on the trigger masters or on
    every object), the line rows (every line's attribute set) and the task
    helper rows (every device's task-level attribute set)."""
    out = ["// One initializer per timing property, for kTimingObjectCatalogue.\n",
           "#define VQ_TIMING_OBJECT_CATALOGUE_ROWS \\\n"]
    out += [attribute_row(r, r.kinds) for r in rows if is_timing_row(r)]
    out += ["\n// One initializer per line property, for kLineCatalogue.\n", "#define VQ_LINE_CATALOGUE_ROWS \\\n"]
    out += [attribute_row(r, "*") for r in rows if r.shape == "lines"]
    out += ["\n// One initializer per task-helper property, for kDeviceObjectCatalogue.\n",
            "#define VQ_DEVICE_OBJECT_CATALOGUE_ROWS \\\n"]
    out += [attribute_row(r, "*") for r in rows if r.pattern == "taskHelper"]
    out.append("\n")
    return out


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(argv):
    if len(argv) < 4:
        fail(__doc__)
    enums = read_enums(argv[1])
    tables, out = argv[2:-1], argv[-1]
    rows = read_rows(tables, enums)
    check(rows)
    banner = "/* Generated by codegen/gen_properties.py from the tables in codegen/properties; do not edit. */\n"

    # Public header.
    h = [banner, "#pragma once\n", '#ifdef __cplusplus\nextern "C" {\n#endif\n']
    for table in sorted({r.table for r in rows}):
        h.append(f"\n/* ---- {table[:-4]} properties ---- */\n")
        for r in (r for r in rows if r.table == table):
            for op, export in r.exports():
                h.append(f"ORVEL_API {c_decl(r, op, export)};\n")
            for op, twin, _ in r.twins():
                h.append(f"ORVEL_API {c_decl(r, op, twin, True)};\n")
    h.append('#ifdef __cplusplus\n}\n#endif\n')
    write(os.path.join(out, "vqcbind_properties.h"), "".join(h))

    # The accessors; each raise line is the line of its own export.
    cpp = [banner, '#include "propertyAccessors.h"\n#include "vqcbind.h"\n\n',
           "using namespace nVQCBIND100::nAccessor;\n\n", 'extern "C" {\n']
    line = sum(s.count("\n") for s in cpp) + 1
    for r in rows:
        for op, export in r.exports():
            cpp.append(f"\n{c_decl(r, op, export)} {{\n")
            line += 2
            cpp.append(f"    return {body(r, op, export, line)};\n}}\n")
            line += 2
        # The twins pass the empty device-name string and do nothing else.
        for op, twin, export in r.twins():
            args = ", ".join(p.split()[-1].rstrip("[]").lstrip("*") for p in value_params(r, op))
            cpp.append(f"\n{c_decl(r, op, twin, True)} {{\n")
            cpp.append(f'    return {export}(taskHandle, ""{", " + args if args else ""});\n}}\n')
            line += 4
    cpp.append("}\n")
    write(os.path.join(out, "propertyAccessors.cpp"), "".join(cpp))

    # Framework declarations and the stand-in's definitions.
    fw_rows = [r for r in rows if r.pattern in FRAMEWORK or r.channel_framework()]
    fh = [banner, "#pragma once\n", '#include "vqframe_errors.h"\n#include "vqstatus.h"\n#include "vqstring.h"\n\n',
          "namespace nVQTASKSVC100 {\nclass tTask;\n\n"]
    fc = [banner, '#include "vqframe.h"\n#include "vqframe_property_store.h"\n\nnamespace nVQTASKSVC100 {\n\n']
    for r in fw_rows:
        for op, fn, sig, arg, call, kind, t in fw_decls(r):
            fh.append(f"VQFRAME_API {sig};\n")
            default = c_string(r.default) if kind != "kFwNumber" else r.default_number
            if kind != "kFwNumber" and r.default == "-":
                default = '""'
            if kind in ("kFwString", "kFwChannel"):
                default = "L" + default
            readonly = "true" if "S" not in r.ops else "false"
            kinds = f", {c_string(r.kinds or '*')}" if kind == "kFwChannel" else ""
            spec = f'{{"{fn}", 0x{r.hex()}, {default}{kinds}, {readonly}}}'
            lead = f"{arg}, " if arg else ""
            if op == "R":
                fc.append(f"{sig} {{ propertyReset({lead}{spec}, status); }}\n")
            elif op == "G":
                fc.append(f"{sig} {{ propertyGet({lead}{spec}, value, status); }}\n")
            else:
                fc.append(f"{sig} {{ propertySet({lead}{spec}, value, status); }}\n")
    fh.append("\n}  // namespace nVQTASKSVC100\n")
    fc.append("\n}  // namespace nVQTASKSVC100\n")
    write(os.path.join(out, "vqframe_properties.h"), "".join(fh))
    write(os.path.join(out, "vqframe_properties.cpp"), "".join(fc))

    # The stand-in's channel attribute rows.
    cat = [banner, "// One initializer per channel property, for kAttributeCatalogue.\n",
           "#define VQ_PROPERTY_CATALOGUE_ROWS \\\n"]
    cat += [attribute_row(r, r.kinds) for r in rows if r.shape == "chan" and not r.channel_framework()]
    cat.append("\n")
    # The stand-in's device and physical-channel capabilities.
    cat += ["// One initializer per capability, for the stand-in's capability store.\n",
            "#define VQ_CAPABILITY_CATALOGUE_ROWS \\\n"]
    for r in (r for r in rows if r.pattern == CAPABILITY):
        number = r.default_number if r.type in C_SCALAR else "0.0"
        elements = c_string(r.default) if r.type in ARRAY and r.default != "-" else "nullptr"
        names = "L" + c_string("" if r.default == "-" else r.default) if r.type == "strlist" else "nullptr"
        settable = "true" if "S" in r.ops else "false"
        cat.append(f'    {{0x{r.hex()}, nVQVALUE100::{CAPABILITY_VALUE[r.type]}, "{r.kinds}", {settable}, {number}, '
                   f'{elements}, {names}}}, /* {r.name} */ \\\n')
    cat.append("\n")
    cat += object_catalogues(rows)
    write(os.path.join(out, "vqframe_property_catalogue.h"), "".join(cat))

    # Every row for the tests.
    t = [banner, "#pragma once\n#include \"vqcbind.h\"\n\nnamespace nVQPROPTEST {\n\n",
         "struct tPropertyRow {\n    const char* table;\n    const char* name;\n    uInt32 id;\n    const char* type;\n",
         "    const char* shape;\n    const char* pattern;\n    bool noPreset;\n    float64 defaultValue;\n",
         "    int32 otherMember;  // an enumeration member other than the default, or 0\n",
         "    const char* defaultText;  // an array's default elements, blank-separated; a text's default\n",
         "    void* get;  // a devs row: the exports without the suffix\n    void* set;\n    void* reset;\n",
         "    const char* kinds;  // channel kinds, or a timing row's placement (* or trigger)\n};\n\n",
         "const tPropertyRow kPropertyRows[] = {\n"]
    for r in rows:
        ex = dict(r.exports())
        ex.update({op: twin for op, twin, _ in r.twins()})
        fns = [f"(void*)&{ex[op]}" if op in ex else "nullptr" for op in "GSR"]
        other = next((v for m, v in r.members.items() if m != r.default), "0")
        dv = r.default_number if r.type in C_SCALAR else "0.0"
        texts = r.type in ARRAY or r.type in ("str", "strlist")
        dt = c_string(r.default if texts and r.default != "-" else "")
        t.append(f'    {{"{r.table[:-4]}", "{r.name}", 0x{r.hex()}, "{r.type}", "{r.shape}", "{r.pattern}", '
                 f'{"true" if r.no_preset else "false"}, {dv}, {other}, {dt}, {", ".join(fns)}, "{r.kinds or "-"}"}},\n')
    t.append("};\n\n}  // namespace nVQPROPTEST\n")
    write(os.path.join(out, "vqcbind_properties_tests.h"), "".join(t))

    # ---- The stand-in's reader and writer attribute sets ----
    write(os.path.join(out, "vqframe_stream_catalogue.h"), stream_catalogue(banner, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
