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
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cparams import (KINDS, Param, conversion_inputs, conversion_steps, read_params, records, steps_table,  # noqa: E402
                     value_comment)
from genutil import Column, Schema, TableError, read_enums, read_table, write_if_changed  # noqa: E402

PROGRAM = "gen_channels"
IO = {"ai": "kIoAI", "ao": "kIoAO", "di": "kIoDI", "do": "kIoDO", "ci": "kIoCI", "co": "kIoCO"}
# The analog-input creators' flags: a TEDS channel, a built-in sensor.
FLAGS = {"teds": "kCreateTEDS", "builtin": "kCreateBuiltInSensor"}
RESULTS = ("retval", "error")
ORDERS = ("param", "nameFirst")
WIDE = "const nVQSTRING100::tCaseInsensitiveBasicString&"
# The parameter kinds a creator takes (see the table's head comment).
CREATOR_KINDS = ("wide", "single", "f64", "u32", "i32", "i32u", "b32", "e", "cfg", "lg", "f64values", "i32members",
                 "cnt")


class Constant:
    """A framework argument the creator fixes: name=value:kind."""

    def __init__(self, token, enums, fail):
        name, _, rest = token.partition("=")
        value, _, kind = rest.partition(":")
        self.param = Param(f"{name}:{kind}", enums, fail)
        if not self.param.kind.standin or self.param.kind.string or self.param.kind.array:
            fail(f"framework constant {token!r}: a scalar kind")
        try:
            int(value)
        except ValueError:
            fail(f"framework constant {token!r}: {value!r} is no integer")
        self.name, self.value = name, value


class Creator:
    def __init__(self, row, enums):
        def fail(message):
            raise TableError(f"{PROGRAM}: {row.where()} ({row['export']}): {message}")

        self.export = row["export"]
        self.where = f"{row.where()} ({self.export})"
        self.line = row.line
        if not re.fullmatch(r"OrvelCreate\w+", self.export):
            fail("a creator is named OrvelCreate…")
        self.functions = row["framework"].split("|")
        if len(self.functions) > 2 or not all(re.fullmatch(r"MAPICreate\w+", f) for f in self.functions):
            fail(f"framework {row['framework']!r}: one MAPICreate… function, or a line|port pair")
        io, _, flag = row["io"].partition(":")
        if io not in IO or (flag and (io != "ai" or flag not in FLAGS)):
            fail(f"io {row['io']!r}: one of {', '.join(IO)}, or ai:{' or ai:'.join(FLAGS)}")
        self.io, self.flag = io, flag
        if row["result"] not in RESULTS:
            fail(f"result {row['result']!r}: one of {', '.join(RESULTS)}")
        self.result = row["result"]
        if row["order"] not in ORDERS:
            fail(f"order {row['order']!r}: one of {', '.join(ORDERS)}")
        self.order = row["order"]
        if row["lines"] == "-":
            self.lines = [0, 0]
        elif re.fullmatch(r"[1-9]\d*,[1-9]\d*", row["lines"]):
            self.lines = [int(x) for x in row["lines"].split(",")]
        else:
            fail(f"lines {row['lines']!r}: two line numbers (string,list) or -")
        self.params = read_params(row["params"], enums, fail)
        for p in self.params:
            if p.kind.name not in CREATOR_KINDS:
                fail(f"parameter {p.name}: a creator takes no {p.kind.name} (one of {', '.join(CREATOR_KINDS)})")
            if p.kind.name == "single" and not p.attribute:
                fail(f"parameter {p.name}: a single terminal names the property it is checked for (singleXXXX)")
        self.byname = {p.name: p for p in self.params}
        self.strings = [p for p in self.params if p.kind.string]
        if len(self.strings) < 2 or [p.kind.name for p in self.strings[:2]] != ["wide", "wide"]:
            fail("a creator's first two strings are the physical channel and the name (wide)")
        if len(self.strings) > 4:
            fail("more than four string parameters")
        if len([p for p in self.params if p.kind.name == "single"]) > 1:
            fail("more than one single terminal")
        self.slot = {p.name: p.string for p in self.strings}
        self.filter = row["filter"]
        if self.filter != "-" and (self.filter not in self.byname or self.byname[self.filter].kind.name != "wide"):
            wide = ", ".join(p.name for p in self.strings if p.kind.name == "wide")
            fail(f"filter {self.filter!r}: the name of a wide string parameter ({wide}) or -")
        self.f64arrays = [p for p in self.params if p.kind.array == "f64"]
        self.i32arrays = [p for p in self.params if p.kind.array == "i32"]
        if len(self.f64arrays) > 2 or len(self.i32arrays) > 1:
            fail("two float64 arrays and one int32 array at the most")
        grouping = [p for p in self.params if p.kind.name == "lg"]
        if len(grouping) > 1 or bool(grouping) != (len(self.functions) == 2):
            fail("a line|port pair of functions, and only one, takes one line grouping (lg)")
        self.constants = {}
        tokens = row["framework_args"].split()
        if tokens == ["="]:
            tokens = [p.name for p in self.params if p.kind.framework]
        for tok in tokens:
            if tok in ("@list", "@list2", "@nullcb"):
                continue
            if "=" in tok:
                constant = Constant(tok, enums, fail)
                self.constants[tok] = constant
            elif tok not in self.byname:
                fail(f"framework argument {tok!r}: no parameter of that name")
            elif not self.byname[tok].kind.framework:
                fail(f"framework argument {tok!r}: a {self.byname[tok].kind.name} does not reach the framework")
        if "@list" not in tokens:
            tokens.append("@list")
        self.fwargs = tokens

    def steps(self):
        """The conversion steps of the frame, in order: the strings and arrays
        in C order (the name first for nameFirst), then the single terminal."""
        first = (self.strings[1].name, self.strings[0].name) if self.order == "nameFirst" else ()
        singles = [p for p in self.params if p.kind.name == "single"]
        return conversion_steps([p for p in self.params if p not in singles], first) + conversion_steps(singles)

    def terminal_property(self):
        for p in self.params:
            if p.kind.name == "single":
                return p.attribute
        return 0

    def c_signature(self):
        return f"int32 {self.export}(TaskHandle taskHandle, " + ", ".join(p.c_decl() for p in self.params) + ")"


# The creator table, read by its header.
CREATOR_SCHEMA = Schema("creator", [Column(c) for c in (
    "export", "framework", "io", "result", "order", "filter", "lines", "params", "framework_args")])


def read_creators(path, enums):
    creators = [Creator(row, enums) for row in read_table(path, CREATOR_SCHEMA, PROGRAM)]
    names = {}
    for c in creators:
        if c.export in names:
            raise TableError(f"{PROGRAM}: {c.where}: {c.export} twice (first at line {names[c.export]})")
        names[c.export] = c.line
    # One attribute identifier configures one property: always the same enumeration.
    attribute_types = {}
    for c in creators:
        for p in c.params:
            if p.kind.name in ("e", "cfg") and attribute_types.setdefault(p.attribute, p.enum) != p.enum:
                raise TableError(f"{PROGRAM}: {c.where}: attribute 0x{p.attribute:X} with {p.enum} and "
                                 f"{attribute_types[p.attribute]}")
    return creators


# ---- framework signatures ----
def fw_params(c):
    """(C++ type, parameter name, argument expression in the library, the
    parameter or constant) of each framework argument after the task."""
    out = []
    for tok in c.fwargs:
        if tok == "@list":
            out.append(("nVQSTRING100::tWideStringList&", "list", "frame.list", None))
        elif tok == "@list2":
            out.append(("nVQSTRING100::tWideStringList&", "discardedList", "discarded", None))
        elif tok == "@nullcb":
            out.append(("iLocalizedStringResourceCallback*", "callback", "nullptr", None))
        elif tok in c.constants:
            k = c.constants[tok]
            t = k.param.framework_type()
            out.append((t, k.name, f"{t}({k.value})", k))
        else:
            p = c.byname[tok]
            out.append((p.framework_type(), p.name, p.library_argument(), p))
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
    _, name, _, p = entry
    if p is None:
        return None
    if isinstance(p, Constant):
        return (p.param.standin_row(0), p.param.standin_value())
    return (p.standin_row(c.params.index(p) + 2), p.standin_value())


# ---- outputs ----
def public_header(creators, enums, members):
    out = ["/* Generated from codegen/channels by gen_channels.py: do not edit. */",
           "/* Channel creation: the values of the creators' enumerated arguments and the creators. */",
           "#ifndef VQCBIND_CHANNELS_H", "#define VQCBIND_CHANNELS_H", ""]
    for name, value in sorted(members.items(), key=lambda kv: kv[1]):
        out.append(f"#define Orvel_Val_{name} ({value})" if value < 0 else f"#define Orvel_Val_{name} {value}")
    out.append("/* lineGrouping of OrvelCreateDIChan and OrvelCreateDOChan */")
    out += [f"#define Orvel_Val_{name} {value}" for name, value in KINDS["lg"].values]
    out.append("")
    for c in creators:
        comment = value_comment(c.params, enums)
        if comment:
            out.append(comment)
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
            flags = FLAGS.get(c.flag, "0")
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
    return ["            capture.paramTask(taskHandle);"] + ["            " + r for r in records(c.params)]


def library_source(creators):
    out = ["// Generated from codegen/channels by gen_channels.py: do not edit.",
           "// The channel creators: each one instance of the creation frame.",
           '#include "ccreatechannel.h"', '#include "vqcbind.h"', "", "using namespace nVQCBIND100;", "",
           'extern "C" {', ""]
    for c in creators:
        steps = c.steps()
        filt = c.slot[c.filter] if c.filter != "-" else -1
        out.append(f"{c.c_signature()} {{")
        out.append(f"    {steps_table(steps)}")
        out.append(f'    static const tCreatorSite kSite = {{"{c.export}", "{c.result}", kSteps, {len(steps)}, '
                   f"{filt}, 0x{c.terminal_property():X}, {{{c.lines[0]}, {c.lines[1]}}}}};")
        out.append("    tConversionInputs inputs;")
        out += ["    " + line for line in conversion_inputs(c.params)]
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
        lg = [p for p in c.params if p.kind.name == "lg"]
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
        for p in c.params:
            kind = p.kind.name
            if p.silent:
                continue
            if p.kind.string:
                v = {0: "in.physical", 1: "in.name"}.get(p.string, "in.terminal" if kind == "single" else '""')
                args.append(v)
            elif kind == "f64":
                f64 += 1
                # Limits that every device range covers, in any unit.
                args.append({"minVal": "-0.01", "maxVal": "0.01"}.get(p.name, f"{f64}.25"))
            elif kind == "u32":
                args.append("7u")
            elif kind in ("i32", "i32u"):
                args.append("3")
            elif kind == "b32":
                args.append("1u")
            elif kind in ("e", "cfg"):
                # the first member, but for the terminal configuration's default (-1)
                args.append(str(enums[p.enum][1 if kind == "cfg" else 0][1]))
            elif kind == "lg":
                args.append("0")
            elif kind == "f64values":
                table = "kTableA" if arrays == 0 else "kTableB"
                arrays += 1
                args += [f"nCreatorTests::{table}", f"uInt32(sizeof(nCreatorTests::{table}) / sizeof(float64))"]
            elif kind == "i32members":
                vals = [v for _, v in enums[p.enum][:2]]
                args += [f"nCreatorTests::k{c.export}Types", "2u"]
                out.insert(out.index("inline const std::vector<tCreatorTestCase>& creatorTestCases() {"),
                           f"namespace nCreatorTests {{ static const int32 k{c.export}Types[] = {{{vals[0]}, {vals[1]}}}; }}")
            records += [f'{{"{name}", {code}}}' for name, code in record_names(p)]
        call = f"[](TaskHandle task, const tCreatorTestInputs& in) {{ return {c.export}(task, {', '.join(args)}); }}"
        io = c.io + (":" + c.flag if c.flag else "")
        out.append(f'        {{"{c.export}", "{c.functions[0]}", "{io}", "{c.result}", {call},')
        out.append(f"         {{{', '.join(records)}}}, {len(records)}}},")
    out += ["    };", "    return cases;", "}", ""]
    return "\n".join(out)


def record_names(p):
    """The name and type code of each record a parameter makes: a float64
    array's values and count under its name, an int32 array of members as a
    property array and its size."""
    if p.kind.name == "f64values":
        return [(p.name, 20), (p.name, 20)]
    if p.kind.name == "i32members":
        return [("data", 102), ("arraySizeInElements", 71)]
    return [(p.name, p.kind.record_type)]


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    creators_path, enums_path, outdir = argv[1:4]
    enums, members = read_enums(enums_path, PROGRAM)
    creators = read_creators(creators_path, enums)
    write_if_changed(os.path.join(outdir, "public", "vqcbind_channels.h"), public_header(creators, enums, members))
    write_if_changed(os.path.join(outdir, "platform", "vqframe_create.h"), framework_header(creators, enums))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_create.cpp"), framework_source(creators, enums))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_enums_internal.h"), enums_internal_header(enums, members))
    write_if_changed(os.path.join(outdir, "library", "ccreatechannel_exports.cpp"), library_source(creators))
    write_if_changed(os.path.join(outdir, "tests", "vqcbind_channels_tests.h"), test_table(creators, enums))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
