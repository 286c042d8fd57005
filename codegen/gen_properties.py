#!/usr/bin/env python3
"""Generates the property accessors from the tables in codegen/properties/
(one row per property; see its README) and the enumerations of
codegen/channels/enums.tsv:

  vqcbind_properties.h          public declarations of the accessors
  propertyAccessors.cpp         the accessors, each one instance of a shape of
                                source/propertyAccessors.h
  vqframe_properties.h          the framework's per-property functions
  vqframe_properties.cpp        the stand-in framework's per-property functions
  vqframe_property_catalogue.h  the stand-in's channel, timing-object and line attribute rows
  vqcbind_properties_tests.h    every row with its exports (tests only)

The tables are checked first: no duplicate name or identifier, one type per
identifier, known types, shapes, patterns and enumeration members.

usage: gen_properties.py enums.tsv table.tsv... outdir
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_channels import write  # noqa: E402  (rewrites a file only when its text changed)

TYPES = {"f64", "i32", "b32", "u32", "u64", "str", "strlist", "f64a", "i32a", "u32a", "u8a"}
# Array types: C element type and element kind of source/propertyAccessors.h.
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
# The stand-in attribute kind of a channel row.
ATTR_KIND = {("f64", None): "kAttributeF64", ("i32", None): "kAttributeI32", ("b32", None): "kAttributeU32",
             ("u32", None): "kAttributeU32", ("u64", None): "kAttributeU64", ("str", None): "kAttributeString",
             ("str", "scaleName"): "kAttributeScaleName", ("str", "channelName"): "kAttributeChannelName",
             ("strlist", None): "kAttributeStringList", ("f64a", None): "kAttributeF64Vector",
             ("i32", "int64Retry"): "kAttributeI64"}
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
TIMING_KIND = {"f64": "kAttributeF64", "i32": "kAttributeI32", "b32": "kAttributeU32", "u32": "kAttributeU32",
               "u64": "kAttributeU64", "str": "kAttributeString", "strlist": "kAttributeStringList",
               "i32a": "kAttributeI32Vector", "f64a": "kAttributeF64Vector"}
OBSERVABLE_PATTERNS = {"observable", "observableChannelName", "observableSingleTerminal"}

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
        if self.shape not in ("chan", "task", "devs", "name", "lines") or (self.shape == "name") != bool(self.param):
            fail(f"{where}: unknown shape {shape}")
        if not self.ops or any(op not in OPS for op in self.ops):
            fail(f"{where}: operations {self.ops}")
        if preset not in ("-", "none") or (self.no_preset and self.type != "i32"):
            fail(f"{where}: only an int32 row may be marked no preset")
        if self.shape == "chan" and (self.pattern, self.type) not in CHANNEL_FAMILY:
            fail(f"{where}: no channel family for {self.pattern} {self.type}")
        if self.pattern in FRAMEWORK and self.type in ARRAY and self.ops != "G":
            fail(f"{where}: a framework array is got only")
        if self.shape == "name" and self.pattern not in FRAMEWORK:
            fail(f"{where}: a name row takes a framework function")
        if self.shape == "devs" and self.pattern in FRAMEWORK + ("taskHelper",):
            fail(f"{where}: a devs row takes a timing helper")
        if self.shape in ("task", "devs") and self.pattern not in FRAMEWORK and (self.pattern, self.type) not in TASK_FAMILY:
            fail(f"{where}: no task family for {self.pattern} {self.type}")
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
    if r.shape == "chan":
        return "tChannelAddress{taskHandle, channel}"
    if r.shape == "task":
        timing = r.pattern not in FRAMEWORK and r.pattern != "taskHelper"
        return "tTimingAddress{taskHandle}" if timing else "tTaskAddress{taskHandle}"
    if r.shape == "devs":
        return "tDeviceListAddress{taskHandle, deviceNames}"
    if r.shape == "lines":
        return "tLineListAddress{{taskHandle, lines}}"
    return f'tNameAddress{{"{r.param}", {r.param}}}'


def family(r):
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
        return (f"stringGet<{fam}>({site}, {a}, data, bufferSize)" if op == "G"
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
    return {"f64": "float64", "i32": "int32", "b32": "uInt32", "u32": "uInt32", "u64": "uInt64", "str": WIDE}[r.type]


def fw_decls(r):
    """(return-free signature, generic call) of each framework function of a row."""
    t = fw_value_type(r)
    target = "tTask* task" if r.shape == "task" else f"const {WIDE}& name"
    arg = "task" if r.shape == "task" else "name"
    kind = "kFwString" if t == WIDE else "kFwVector" if r.type in ARRAY else "kFwNumber"
    setter = f"const {WIDE}& value" if t == WIDE else f"{t} value"
    out = []
    for op in r.ops:
        fn = f"{OPS[op].lower()}{r.hex()}"
        if op == "G":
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


# ---- The stand-in's timing-object and line catalogues ----
def object_catalogue_row(r, kinds):
    kind = "kAttributeChannelName" if r.pattern == "observableChannelName" else TIMING_KIND[r.type]
    observable = "true" if r.pattern in OBSERVABLE_PATTERNS else "false"
    text = "nullptr"
    if r.type in ("str", "strlist"):
        text = "L" + c_string("" if r.default == "-" else r.default)
    number = r.default_number if r.type in C_SCALAR else "0.0"
    return f'    {{0x{r.hex()}, "{kinds}", {kind}, {observable}, {number}, {text}, nullptr}}, /* {r.name} */ \\\n'


def object_catalogues(rows):
    """The timing rows (every timing object holds each; the kinds column says
    whether the configuration functions set it on the trigger masters or on
    every object) and the line rows (every line's attribute set)."""
    out = ["// One initializer per timing property, for kTimingObjectCatalogue.\n",
           "#define VQ_TIMING_OBJECT_CATALOGUE_ROWS \\\n"]
    out += [object_catalogue_row(r, r.kinds) for r in rows if is_timing_row(r)]
    out += ["\n// One initializer per line property, for kLineCatalogue.\n", "#define VQ_LINE_CATALOGUE_ROWS \\\n"]
    out += [object_catalogue_row(r, "*") for r in rows if r.shape == "lines"]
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
    fw_rows = [r for r in rows if r.pattern in FRAMEWORK]
    fh = [banner, "#pragma once\n", '#include "vqframe_errors.h"\n#include "vqstatus.h"\n#include "vqstring.h"\n\n',
          "namespace nVQTASKSVC100 {\nclass tTask;\n\n"]
    fc = [banner, '#include "vqframe.h"\n#include "vqframe_property_store.h"\n\nnamespace nVQTASKSVC100 {\n\n']
    for r in fw_rows:
        for op, fn, sig, arg, call, kind, t in fw_decls(r):
            fh.append(f"VQFRAME_API {sig};\n")
            default = c_string(r.default) if kind != "kFwNumber" else r.default_number
            if kind != "kFwNumber" and r.default == "-":
                default = '""'
            if kind == "kFwString":
                default = "L" + default
            readonly = "true" if "S" not in r.ops else "false"
            spec = f'{{"{fn}", 0x{r.hex()}, {default}, {readonly}}}'
            if op == "R":
                fc.append(f"{sig} {{ propertyReset({arg}, {spec}, status); }}\n")
            elif op == "G":
                fc.append(f"{sig} {{ propertyGet({arg}, {spec}, value, status); }}\n")
            else:
                fc.append(f"{sig} {{ propertySet({arg}, {spec}, value, status); }}\n")
    fh.append("\n}  // namespace nVQTASKSVC100\n")
    fc.append("\n}  // namespace nVQTASKSVC100\n")
    write(os.path.join(out, "vqframe_properties.h"), "".join(fh))
    write(os.path.join(out, "vqframe_properties.cpp"), "".join(fc))

    # The stand-in's channel attribute rows.
    cat = [banner, "// One initializer per channel property, for kAttributeCatalogue.\n",
           "#define VQ_PROPERTY_CATALOGUE_ROWS \\\n"]
    for r in (r for r in rows if r.shape == "chan"):
        kind = ATTR_KIND.get((r.type, r.pattern)) or ATTR_KIND[(r.type, None)]
        observable = "true" if r.pattern in ("observable", "channelName") else "false"
        text = "nullptr"
        if r.type in ("str", "strlist"):
            text = "L" + c_string("" if r.default == "-" else r.default)
        number = r.default_number if r.type not in ("str", "strlist", "f64a") else "0.0"
        arg = c_string(r.argument) if r.argument else "nullptr"
        cat.append(f'    {{0x{r.hex()}, "{r.kinds}", {kind}, {observable}, {number}, {text}, {arg}}}, /* {r.name} */ \\\n')
    cat.append("\n")
    cat += object_catalogues(rows)
    write(os.path.join(out, "vqframe_property_catalogue.h"), "".join(cat))

    # Every row for the tests.
    t = [banner, "#pragma once\n#include \"vqcbind.h\"\n\nnamespace nVQPROPTEST {\n\n",
         "struct tPropertyRow {\n    const char* table;\n    const char* name;\n    uInt32 id;\n    const char* type;\n",
         "    const char* shape;\n    const char* pattern;\n    bool noPreset;\n    float64 defaultValue;\n",
         "    int32 otherMember;  // an enumeration member other than the default, or 0\n",
         "    const char* defaultText;  // an array's default elements, blank-separated\n",
         "    void* get;  // a devs row: the exports without the suffix\n    void* set;\n    void* reset;\n",
         "    const char* kinds;  // channel kinds, or a timing row's placement (* or trigger)\n};\n\n",
         "const tPropertyRow kPropertyRows[] = {\n"]
    for r in rows:
        ex = dict(r.exports())
        ex.update({op: twin for op, twin, _ in r.twins()})
        fns = [f"(void*)&{ex[op]}" if op in ex else "nullptr" for op in "GSR"]
        other = next((v for m, v in r.members.items() if m != r.default), "0")
        dv = r.default_number if r.type in C_SCALAR else "0.0"
        dt = c_string(r.default if r.type in ARRAY and r.default != "-" else "")
        t.append(f'    {{"{r.table[:-4]}", "{r.name}", 0x{r.hex()}, "{r.type}", "{r.shape}", "{r.pattern}", '
                 f'{"true" if r.no_preset else "false"}, {dv}, {other}, {dt}, {", ".join(fns)}, "{r.kinds or "-"}"}},\n')
    t.append("};\n\n}  // namespace nVQPROPTEST\n")
    write(os.path.join(out, "vqcbind_properties_tests.h"), "".join(t))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
