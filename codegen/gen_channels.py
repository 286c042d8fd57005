#!/usr/bin/env python3
"""Generates the channel creators from codegen/channels/creators.tsv and the
enumerations of their arguments from codegen/channels/enums.tsv:

  public/vqcbind_channels.h           public declarations and Orvel_Val_ constants
  library/ccreatechannel_exports.cpp  the library's exports, each one instance of the
                                      creation frame (source/exports/ccreatechannel.h)
  platform/vqframe_create.h           the framework's creation functions
  standin/vqframe_create.cpp          the stand-in framework's creation functions, each
                                      packing its arguments for the generic creation
  standin/vqframe_enums_internal.h    the members of every enumeration, for the
                                      stand-in framework's checks
  tests/vqcbind_channels_tests.h      a call of every creator with valid arguments and
                                      the capture records it must make (tests only)

usage: gen_channels.py creators.tsv enums.tsv outdir
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genutil import Column, Schema, capture_record, read_enums, read_table, write_if_changed  # noqa: E402

KIND_C = {
    "s": "const char {n}[]", "f64": "float64 {n}", "u32": "uInt32 {n}", "cnt": "uInt32 {n}",
    "i32": "int32 {n}", "i32u": "int32 {n}", "b32": "bool32 {n}", "e": "int32 {n}", "cfg": "int32 {n}",
    "lg": "int32 {n}", "f64a": "const float64 {n}[]", "i32a": "const int32 {n}[]", "t": "const char {n}[]",
}
IO = {"ai": "kIoAI", "ao": "kIoAO", "di": "kIoDI", "do": "kIoDO", "ci": "kIoCI", "co": "kIoCO"}
WIDE = "const nVQSTRING100::tCaseInsensitiveBasicString&"


class Param:
    def __init__(self, text):
        name, kind = text.split(":", 1)
        self.name = name
        self.attr = 0
        self.fwtype = None
        if kind == "cfg":
            self.kind, self.attr, self.fwtype = "cfg", 0x1097, "tTerminalConfiguration"
        elif kind.startswith("e") and ":" in kind:
            ident, self.fwtype = kind[1:].split(":")
            self.kind, self.attr = "e", int(ident, 16)
        elif kind.startswith("i32a:"):
            self.kind, self.fwtype = "i32a", kind[5:]
        elif kind.startswith("t") and kind[1:].isalnum() and len(kind) == 5:
            self.kind, self.attr = "t", int(kind[1:], 16)
        else:
            if kind not in KIND_C:
                raise SystemExit(f"unknown parameter kind {kind!r} of {name}")
            self.kind = kind

    def c_decl(self):
        return KIND_C[self.kind].format(n=self.name)


class Creator:
    def __init__(self, cols):
        (self.export, framework, io, self.result, self.order, self.filter, lines, params, fwargs) = cols
        self.functions = framework.split("|")
        io, _, flag = io.partition(":")
        self.io = io
        self.flag = flag
        self.lines = [0, 0] if lines == "-" else [int(x) for x in lines.split(",")]
        self.params = [Param(p) for p in params.split()]
        self.byname = {p.name: p for p in self.params}
        if fwargs == "=":
            fwargs = " ".join(p.name for p in self.params if p.kind not in ("cnt", "lg"))
        tokens = fwargs.split()
        if "@list" not in tokens:
            tokens.append("@list")
        self.fwargs = tokens
        # String slots: every string and terminal parameter, in C order.
        self.strings = [p for p in self.params if p.kind in ("s", "t")]
        self.slot = {p.name: i for i, p in enumerate(self.strings)}
        self.f64arrays = [p for p in self.params if p.kind == "f64a"]
        self.i32arrays = [p for p in self.params if p.kind == "i32a"]
        for p in self.params:
            if p.kind in ("f64a", "i32a"):
                i = self.params.index(p)
                if i + 1 >= len(self.params) or self.params[i + 1].kind != "cnt":
                    raise SystemExit(f"{self.export}: array {p.name} without its count")

    def count_of(self, array):
        return self.params[self.params.index(array) + 1].name

    def steps(self):
        """The conversion steps of the frame, in order."""
        first, second = self.strings[0].name, self.strings[1].name
        if self.order == "nameFirst":
            out = [("kStepString", self.slot[second]), ("kStepString", self.slot[first])]
            for p in self.params:
                if p.kind == "s" and p.name not in (first, second):
                    out.append(("kStepString", self.slot[p.name]))
                elif p.kind == "f64a":
                    out.append(("kStepF64Array", self.f64arrays.index(p)))
                elif p.kind == "i32a":
                    out.append(("kStepI32Array", 0))
        else:
            out = []
            for p in self.params:
                if p.kind == "s":
                    out.append(("kStepString", self.slot[p.name]))
                elif p.kind == "f64a":
                    out.append(("kStepF64Array", self.f64arrays.index(p)))
                elif p.kind == "i32a":
                    out.append(("kStepI32Array", 0))
        for p in self.params:
            if p.kind == "t":
                out.append(("kStepTerminal", self.slot[p.name]))
        return out

    def terminal_property(self):
        for p in self.params:
            if p.kind == "t":
                return p.attr
        return 0

    def c_signature(self):
        return f"int32 {self.export}(TaskHandle taskHandle, " + ", ".join(p.c_decl() for p in self.params) + ")"


# The creator table, read by its header.
CREATOR_SCHEMA = Schema("creator", [Column(c) for c in (
    "export", "framework", "io", "result", "order", "filter", "lines", "params", "framework_args")])


def read_creators(path):
    return [Creator([row[c] for c in CREATOR_SCHEMA.columns]) for row in read_table(path, CREATOR_SCHEMA, "gen_channels")]


# ---- framework signatures ----
def fw_params(c):
    """(C++ type, parameter name, argument expression in the library) of each
    framework argument after the task."""
    out = []
    for tok in c.fwargs:
        if tok == "@list":
            out.append(("nVQSTRING100::tWideStringList&", "list", "frame.list", None))
        elif tok == "@list2":
            out.append(("nVQSTRING100::tWideStringList&", "discardedList", "discarded", None))
        elif tok == "@nullcb":
            out.append(("iLocalizedStringResourceCallback*", "callback", "nullptr", None))
        elif "=" in tok:
            name, rest = tok.split("=")
            value, t = rest.split(":")
            out.append((f"nVQATTRDEF100::{t}", name, f"nVQATTRDEF100::{t}({value})", ("const", name, t)))
        else:
            p = c.byname[tok]
            if p.kind in ("s", "t"):
                out.append((WIDE, p.name, f"frame.text[{c.slot[p.name]}]", p))
            elif p.kind in ("e", "cfg"):
                out.append((f"nVQATTRDEF100::{p.fwtype}", p.name, f"nVQATTRDEF100::{p.fwtype}({p.name})", p))
            elif p.kind == "f64":
                out.append(("float64", p.name, p.name, p))
            elif p.kind in ("u32", "b32", "i32u"):
                out.append(("uInt32", p.name, f"uInt32({p.name})", p))
            elif p.kind == "i32":
                out.append(("int32", p.name, p.name, p))
            elif p.kind == "f64a":
                out.append(("const nVQSTRING100::tVector<float64>&", p.name, f"frame.f64s[{c.f64arrays.index(p)}]", p))
            elif p.kind == "i32a":
                out.append(("const nVQSTRING100::tVector<int32>&", p.name, "frame.i32s", p))
            else:
                raise SystemExit(f"{c.export}: {tok} cannot reach the framework")
    return out


def fw_decl(function, c, api="VQFRAME_API "):
    params = fw_params(c)
    first, second = c.strings[0].name, c.strings[1].name
    args = [f"tTask* task", f"{WIDE} {first}", f"{WIDE} {second}"]
    # A definition leaves the arguments it does not use unnamed.
    unused = ("callback", "discardedList") if not api else ()
    args += [f"{t} {n}" if n not in unused else t for t, n, _, _ in params[2:]]
    args.append("nVQSTATUS100::tStatus2& status")
    return f"{api}void {function}(" + ", ".join(args) + ")"


def argument_row(entry, c):
    """The stand-in's description and packed value of a framework argument,
    with the position of the export's argument that gives it (the task handle
    is 1; a constant has none)."""
    t, name, _, p = entry
    if p is None:
        return None
    if isinstance(p, tuple):
        return (f'{{"{name}", kArgEnum, 0x1097, &kEnum_{p[2]}, 0}}', f"argInt({name})")
    kind = {
        "e": f"kArgEnum, 0x{p.attr:X}, &kEnum_{p.fwtype}", "cfg": f"kArgEnum, 0x{p.attr:X}, &kEnum_{p.fwtype}",
        "f64": "kArgF64, 0, nullptr", "u32": "kArgU32, 0, nullptr", "b32": "kArgU32, 0, nullptr",
        "i32u": "kArgU32, 0, nullptr", "i32": "kArgI32, 0, nullptr", "s": "kArgString, 0, nullptr",
        "t": f"kArgTerminal, 0x{p.attr:X}, nullptr", "f64a": "kArgF64Vector, 0, nullptr",
        "i32a": f"kArgI32Vector, 0, &kEnum_{p.fwtype}",
    }.get(p.kind)
    value = {"e": "argInt", "cfg": "argInt", "f64": "argF64", "u32": "argInt", "b32": "argInt", "i32u": "argInt",
             "i32": "argInt", "s": "argText", "t": "argText", "f64a": "argF64s", "i32a": "argI32s"}.get(p.kind)
    if kind is None:
        raise SystemExit(name)
    position = c.params.index(p) + 2
    return (f'{{"{name}", {kind}, {position}}}', f"{value}({name})")


# ---- outputs ----
def public_header(creators, enums, members):
    out = ["/* Generated from codegen/channels by gen_channels.py: do not edit. */",
           "/* Channel creation: the values of the creators' enumerated arguments and the creators. */",
           "#ifndef VQCBIND_CHANNELS_H", "#define VQCBIND_CHANNELS_H", ""]
    for name, value in sorted(members.items(), key=lambda kv: kv[1]):
        out.append(f"#define Orvel_Val_{name} ({value})" if value < 0 else f"#define Orvel_Val_{name} {value}")
    out += ["/* lineGrouping of OrvelCreateDIChan and OrvelCreateDOChan */",
            "#define Orvel_Val_ChanPerLine 0", "#define Orvel_Val_ChanForAllLines 1", ""]
    for c in creators:
        out.append(f"ORVEL_API {c.c_signature()};")
    out += ["", "#endif", ""]
    return "\n".join(out)


def framework_header(creators, enums):
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// The framework's channel-creation functions and the enumerations they take.",
           "#pragma once", '#include "vqframe.h"', "", "namespace nVQATTRDEF100 {"]
    for t, values in enums.items():
        out.append(f"enum {t} : int32 {{}};")
        # The members as constants, for the stand-in's own code: k<Type>_<Member>.
        for name, value in values:
            out.append(f"constexpr int32 k{t[1:]}_{name} = {value};")
        out.append(f"constexpr int32 k{t[1:]}_Values[] = {{{', '.join(str(v) for _, v in values)}}};")
    out += ["}  // namespace nVQATTRDEF100", "", "namespace nVQTASKSVC100 {", "",
            "class iLocalizedStringResourceCallback;", ""]
    done = set()
    for c in creators:
        for f in c.functions:
            if f in done:
                continue
            done.add(f)
            out.append(fw_decl(f, c) + ";")
    out += ["", "}  // namespace nVQTASKSVC100", ""]
    return "\n".join(out)


def framework_source(creators, enums):
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// Each creation function packs its arguments for the generic creation.",
           '#include "vqframe_enums_internal.h"', "", "namespace nVQTASKSVC100 {", "namespace {", ""]
    for t, values in enums.items():
        out.append(f"const int32 kValues_{t}[] = {{{', '.join(str(v) for _, v in values)}}};")
    out += ["", "}  // namespace", ""]
    for t, values in enums.items():
        out.append(f'const tEnumeration kEnum_{t} = {{"{t}", kValues_{t}, {len(values)}}};')
    out.append("")
    done = set()
    for c in creators:
        for i, f in enumerate(c.functions):
            if f in done:
                continue
            done.add(f)
            arguments = [s for s in (argument_row(e, c) for e in fw_params(c)[2:]) if s]
            flags = {"teds": "kCreateTEDS", "builtin": "kCreateBuiltInSensor"}.get(c.flag, "0")
            if len(c.functions) == 2 and i == 1:
                flags = "kCreatePort"
            measurement = f[len("MAPICreate"):]
            if measurement.endswith("Chan"):
                measurement = measurement[:-4]
            args = "nullptr"
            if arguments:
                out.append(f"static const tArgument kArgs_{f}[] = {{{', '.join(s for s, _ in arguments)}}};")
                args = f"kArgs_{f}"
            out.append(f'static const tCreatorRow kCreator_{f} = {{"{f}", {IO[c.io]}, "{measurement}", {flags}, '
                       f"{args}, {len(arguments)}}};")
            out.append(fw_decl(f, c, api="") + " {")
            out.append(f'    if (!frameEnter("{f}", status)) return;')
            first, second = c.strings[0].name, c.strings[1].name
            if arguments:
                out.append(f"    const tArgValue values[] = {{{', '.join(v for _, v in arguments)}}};")
                out.append(f"    createChannels(kCreator_{f}, task, {first}, {second}, values, list, status);")
            else:
                out.append(f"    createChannels(kCreator_{f}, task, {first}, {second}, nullptr, list, status);")
            out.append("}")
            out.append("")
    # Every creation function by name, for the saved configurations.
    out.append("const tCreatorRow* const kCreationFunctions[] = {")
    out += [f"    &kCreator_{f}," for f in sorted(done)]
    out += ["};", "const size_t kCreationFunctionCount = sizeof(kCreationFunctions) / sizeof(kCreationFunctions[0]);", ""]
    out += ["}  // namespace nVQTASKSVC100", ""]
    # Unused framework parameters (the callback, the discarded list) are named: silence them.
    return "\n".join(out)


def enums_internal_header(enums, members):
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// The members of every enumeration and their values, for the stand-in framework.",
           "#pragma once", '#include "vqframe_channels_internal.h"', "", "namespace nVQTASKSVC100 {", ""]
    for t in enums:
        out.append(f"extern const tEnumeration kEnum_{t};")
    out.append("")
    for name, value in sorted(members.items(), key=lambda kv: kv[1]):
        out.append(f"constexpr int32 kVal_{name} = {value};")
    out += ["", "}  // namespace nVQTASKSVC100", ""]
    return "\n".join(out)


def capture_lines(c):
    out = ["            capture.paramTask(taskHandle);"]
    i = 0
    while i < len(c.params):
        p = c.params[i]
        n = p.name
        record = {"s": "string", "t": "string", "f64": "f64", "u32": "u32", "i32": "i32", "i32u": "i32",
                  "b32": "b32", "e": "enum"}.get(p.kind)
        if record:
            out.append("            " + capture_record(record, n, p.attr))
        elif p.kind == "cfg":
            out.append(f'            capture.paramNamed("{n}", {n}, kTapTerminalConfigNames);')
        elif p.kind == "lg":
            out.append(f'            capture.paramNamed("{n}", {n}, kTapLineGroupingNames);')
        elif p.kind == "f64a":
            out.append(f'            capture.paramArray("{n}", {n}, {c.params[i + 1].name}, 8, kTapFloat64Array);')
            i += 1
        elif p.kind == "i32a":
            out.append(f'            capture.paramPointer("data", {n}, kTapInt32PropertyArray);')
            out.append(f'            capture.paramScalar("arraySizeInElements", {c.params[i + 1].name}, kTapUInt32Arg);')
            i += 1
        i += 1
    return out


def library_source(creators):
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// The channel creators: each one instance of the creation frame.",
           '#include "ccreatechannel.h"', '#include "vqcbind.h"', "", "using namespace nVQCBIND100;", "",
           'extern "C" {', ""]
    for c in creators:
        steps = c.steps()
        filt = c.slot[c.filter] if c.filter != "-" else -1
        out.append(f"{c.c_signature()} {{")
        out.append(f"    static const tCreationStep kSteps[] = {{{', '.join(f'{{{k}, {s}}}' for k, s in steps)}}};")
        out.append(f'    static const tCreatorSite kSite = {{"{c.export}", "{c.result}", kSteps, {len(steps)}, '
                   f"{filt}, 0x{c.terminal_property():X}, {{{c.lines[0]}, {c.lines[1]}}}}};")
        out.append(f"    const char* const strings[] = {{{', '.join(p.name for p in c.strings)}}};")
        out.append("    tCreationInputs inputs;")
        out.append("    inputs.strings = strings;")
        for k, p in enumerate(c.f64arrays):
            out.append(f"    inputs.f64Arrays[{k}] = {p.name};")
            out.append(f"    inputs.f64Counts[{k}] = {c.count_of(p)};")
        for p in c.i32arrays:
            out.append(f"    inputs.i32Array = {p.name};")
            out.append(f"    inputs.i32Count = {c.count_of(p)};")
        out.append("    return createChannelFrame(")
        out.append("        kSite, taskHandle, inputs,")
        out.append("        [&](tCapture& capture) {")
        out += capture_lines(c)
        out.append("        },")
        out.append("        [&](tCreateArgs& frame, tStatus2& status) {")
        params = fw_params(c)
        if any(n == "discardedList" for _, n, _, _ in params):
            out.append("            // The framework may fill a second list; nothing reads it.")
            out.append("            nVQSTRING100::tWideStringList discarded;")
        lg = [p for p in c.params if p.kind == "lg"]
        call_args = ", ".join(["frame.task"] + [e for _, _, e, _ in params] + ["status"])
        if lg:
            out.append(f"            if ({lg[0].name} == 0)")
            out.append(f"                nVQTASKSVC100::{c.functions[0]}({call_args});")
            out.append("            else")
            out.append(f"                nVQTASKSVC100::{c.functions[1]}({call_args});")
        else:
            out.append(f"            nVQTASKSVC100::{c.functions[0]}({call_args});")
        out.append("        });")
        out.append("}")
        out.append("")
    out += ["}  // extern \"C\"", ""]
    return "\n".join(out)


def test_table(creators, enums):
    """Calls with valid arguments and the records each call must make."""
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// Every creator called with valid arguments, and the capture records it must make.",
           "#pragma once", '#include "vqcbind.h"', "", "#include <vector>", "",
           "struct tCreatorTestInputs {",
           "    const char* physical;  // first string",
           "    const char* name;      // second string",
           "    const char* terminal;  // a source terminal",
           "};",
           "struct tExpectedRecord {", "    const char* name;", "    int32 code;", "};",
           "struct tCreatorTestCase {",
           "    const char* exportName;",
           "    const char* framework;  // the framework function of line grouping 0",
           "    const char* io;         // ai, ai:teds, ai:builtin, ao, di, do, ci, co",
           "    const char* resultName;",
           "    int32 (*call)(TaskHandle, const tCreatorTestInputs&);",
           "    std::vector<tExpectedRecord> records;  // parameter records",
           "    int32 endParamsCount;",
           "};", "", "namespace nCreatorTests {",
           "static const float64 kTableA[] = {0.5, 1.5};",
           "static const float64 kTableB[] = {2.5, 3.5, 4.5};", "}", "",
           "inline const std::vector<tCreatorTestCase>& creatorTestCases() {",
           "    static const std::vector<tCreatorTestCase> cases = {"]
    for c in creators:
        args = []
        records = ['{"taskHandle", 93}']
        f64 = 0
        arrays = 0
        skip = False
        for i, p in enumerate(c.params):
            if skip:
                skip = False
                continue
            if p.kind in ("s", "t"):
                v = {0: "in.physical", 1: "in.name"}.get(c.slot[p.name], "in.terminal" if p.kind == "t" else '""')
                args.append(v)
                records.append(f'{{"{p.name}", 79}}')
            elif p.kind == "f64":
                f64 += 1
                # Limits that every device range covers, in any unit.
                args.append({"minVal": "-0.01", "maxVal": "0.01"}.get(p.name, f"{f64}.25"))
                records.append(f'{{"{p.name}", 81}}')
            elif p.kind == "u32":
                args.append("7u")
                records.append(f'{{"{p.name}", 71}}')
            elif p.kind in ("i32", "i32u"):
                args.append("3")
                records.append(f'{{"{p.name}", 75}}')
            elif p.kind == "b32":
                args.append("1u")
                records.append(f'{{"{p.name}", 21}}')
            elif p.kind == "e":
                args.append(str(enums[p.fwtype][0][1]))
                records.append(f'{{"{p.name}", 103}}')
            elif p.kind == "cfg":
                args.append(str(enums["tTerminalConfiguration"][1][1]))
                records.append(f'{{"{p.name}", 103}}')
            elif p.kind == "lg":
                args.append("0")
                records.append(f'{{"{p.name}", 79}}')
            elif p.kind == "f64a":
                table = "kTableA" if arrays == 0 else "kTableB"
                arrays += 1
                args += [f"nCreatorTests::{table}", f"uInt32(sizeof(nCreatorTests::{table}) / sizeof(float64))"]
                records += [f'{{"{p.name}", 20}}', f'{{"{p.name}", 20}}']
                skip = True
            elif p.kind == "i32a":
                vals = [v for _, v in enums[p.fwtype][:2]]
                args += [f"nCreatorTests::k{c.export}Types", "2u"]
                out.insert(out.index("inline const std::vector<tCreatorTestCase>& creatorTestCases() {"),
                           f"namespace nCreatorTests {{ static const int32 k{c.export}Types[] = {{{vals[0]}, {vals[1]}}}; }}")
                records += ['{"data", 102}', '{"arraySizeInElements", 71}']
                skip = True
        call = f"[](TaskHandle task, const tCreatorTestInputs& in) {{ return {c.export}(task, {', '.join(args)}); }}"
        io = c.io + (":" + c.flag if c.flag else "")
        out.append(f'        {{"{c.export}", "{c.functions[0]}", "{io}", "{c.result}", {call},')
        out.append(f"         {{{', '.join(records)}}}, {len(records)}}},")
    out += ["    };", "    return cases;", "}", ""]
    return "\n".join(out)


def main(argv):
    creators_path, enums_path, outdir = argv[1:4]
    enums, members = read_enums(enums_path, "gen_channels")
    creators = read_creators(creators_path)
    names = set()
    for c in creators:
        if c.export in names:
            raise SystemExit(f"{c.export} twice")
        names.add(c.export)
        for p in c.params:
            if p.fwtype and p.fwtype not in enums:
                raise SystemExit(f"{c.export}: unknown enumeration {p.fwtype}")
    # One attribute identifier configures one property: always the same enumeration.
    attribute_types = {}
    for c in creators:
        for p in c.params:
            if p.kind in ("e", "cfg") and attribute_types.setdefault(p.attr, p.fwtype) != p.fwtype:
                raise SystemExit(f"{c.export}: attribute 0x{p.attr:X} with {p.fwtype} and {attribute_types[p.attr]}")
    write_if_changed(os.path.join(outdir, "public", "vqcbind_channels.h"), public_header(creators, enums, members))
    write_if_changed(os.path.join(outdir, "platform", "vqframe_create.h"), framework_header(creators, enums))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_create.cpp"), framework_source(creators, enums))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_enums_internal.h"), enums_internal_header(enums, members))
    write_if_changed(os.path.join(outdir, "library", "ccreatechannel_exports.cpp"), library_source(creators))
    write_if_changed(os.path.join(outdir, "tests", "vqcbind_channels_tests.h"), test_table(creators, enums))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
