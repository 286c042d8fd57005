#!/usr/bin/env python3
"""Generates the timing and trigger configuration functions from
codegen/timing/configurations.tsv (one row per export) and the enumerations of
codegen/channels/enums.tsv:

  platform/vqframe_configure.h      the framework's configuration functions
  library/ctiming_exports.cpp       the library's exports, each one instance of the
                                    configuration frame (source/exports/ctiming.h)
  standin/vqframe_configure.cpp     the stand-in's configuration functions: each row's
                                    arguments, the attributes they set, and the call of
                                    the generic configuration (platform/vqframeu/timing.cpp)

usage: gen_timing.py configurations.tsv enums.tsv outdir
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genutil import (Column, Schema, TableError, c_string, capture_record, read_enums, read_table,  # noqa: E402
                     write_if_changed)

PROGRAM = "gen_timing"
WIDE = "const nVQSTRING100::tCaseInsensitiveBasicString&"
GROUPS = {"sampleTiming": "kGroupSampleTiming", "startTrigger": "kGroupStartTrigger", "refTrigger": "kGroupRefTrigger"}
# The sample timing's mode, samples per channel and rate: the arguments that set these.
MODE_ATTRIBUTE, SAMPS_ATTRIBUTE, RATE_ATTRIBUTE = 0x1300, 0x1310, 0x1344

STRING_KINDS = ("terminal", "text", "wide", "list", "single")
PLAIN_KINDS = STRING_KINDS + ("f64", "u64", "u32", "time", "f64a", "cnt")
# kind: (C type of the export, stand-in argument kind, packing of the stand-in's value)
KINDS = {
    "terminal": ("const char {n}[]", "kArgTerminal", "argText"),
    "single": ("const char {n}[]", "kArgTerminal", "argText"),
    "text": ("const char {n}[]", "kArgString", "argText"),
    "wide": ("const char {n}[]", "kArgString", "argText"),
    "list": ("const char {n}[]", "kArgStringVector", "argTexts"),
    "f64": ("float64 {n}", "kArgF64", "argF64"),
    "u64": ("uInt64 {n}", "kArgU64", "argU64"),
    "u32": ("uInt32 {n}", "kArgU32", "argInt"),
    "time": ("OrvelAbsoluteTime {n}", "kArgTime", "argTime"),
    "e": ("int32 {n}", "kArgEnum", "argEnum"),
    "i": ("int32 {n}", "kArgEnum", "argEnum"),
    "a": ("const int32 {n}[]", "kArgI32Vector", "argI32s"),
    "f64a": ("const float64 {n}[]", "kArgF64Vector", "argF64s"),
    "cnt": ("uInt32 {n}", None, None),
}
STEPS = {"terminal": "kConfigFiltered", "text": "kConfigFiltered", "wide": "kConfigWide", "list": "kConfigList",
         "single": "kConfigTerminal"}
# The capture record of each kind: one of genutil's, or the kind's own.
CAPTURE = {kind: "string" for kind in STRING_KINDS}
CAPTURE.update({"f64": "f64", "u64": "u64", "u32": "u32", "cnt": "u32", "e": "enum", "i": "enum"})
OWN_CAPTURE = {
    "time": 'capture.paramBytes("{n}", &{n}, sizeof {n}, kTapTimestamp);',
    "a": 'capture.paramPointer("{n}", {n}, kTapInt32Arg);',
    "f64a": 'capture.paramPointer("{n}", {n}, kTapFloat64Array);',
}

SCHEMA = Schema("configuration", [Column(c) for c in ("export", "group", "type", "check", "params", "sets")])


class Param:
    """One parameter after taskHandle: its kind, the attribute recorded with an
    enumerated value (or reported with a refused array member) and its
    enumeration; index: its place among the framework's arguments; string:
    its place among the string parameters."""

    def __init__(self, row, text, fail):
        name, _, kind = text.partition(":")
        self.name, self.attribute, self.enum = name, 0, None
        m = re.fullmatch(r"([eia])([0-9A-F]{4}):(t\w+)", kind)
        if m:
            self.kind, self.attribute, self.enum = m.group(1), int(m.group(2), 16), m.group(3)
        elif kind in PLAIN_KINDS:
            self.kind = kind
        else:
            fail(f"parameter {text!r}: unknown kind")
        if not re.fullmatch(r"[a-z]\w*", name):
            fail(f"parameter {text!r}: not a parameter name")
        self.sets = 0
        self.index = None
        self.string = None

    def c_decl(self):
        return KINDS[self.kind][0].format(n=self.name)

    def framework_decl(self):
        if self.kind in ("terminal", "text", "wide", "single"):
            t = WIDE
        elif self.kind == "list":
            t = "const nVQSTRING100::tWideStringVector&"
        elif self.kind == "e":
            t = f"nVQATTRDEF100::{self.enum}"
        elif self.kind == "a":
            t = "const nVQSTRING100::tVector<int32>&"
        elif self.kind == "f64a":
            t = "const nVQSTRING100::tVector<float64>&"
        else:
            t = {"f64": "float64", "u64": "uInt64", "u32": "uInt32", "i": "int32", "time": "tMKTimeAbsolute"}[self.kind]
        return f"{t} {self.name}"

    def library_argument(self):
        """The framework argument in the library's call."""
        if self.kind == "list":
            return f"frame.list[{self.string}]"
        if self.kind in STRING_KINDS:
            return f"frame.text({self.string})"
        return {"e": f"nVQATTRDEF100::{self.enum}({self.name})", "a": "frame.i32s", "f64a": "frame.f64s",
                "time": f"frameworkTime({self.name})"}.get(self.kind, self.name)


class Configuration:
    def __init__(self, row, enums, members):
        def fail(message):
            raise TableError(f"{PROGRAM}: {row.where()} ({row['export']}): {message}")

        self.export = row["export"]
        if not re.fullmatch(r"Orvel(Cfg|Disable)\w+", self.export):
            fail("an export is named OrvelCfg… or OrvelDisable…")
        self.function = "MAPI" + self.export[len("Orvel"):]
        if row["group"] not in GROUPS:
            fail(f"unknown group {row['group']!r} (one of {', '.join(GROUPS)})")
        self.group = row["group"]
        if row["type"] not in members:
            fail(f"type {row['type']!r} is no enumeration member")
        self.type = row["type"]
        if row["check"] != "-" and not re.fullmatch(r"check\w+", row["check"]):
            fail(f"check {row['check']!r}: a check function is named check…")
        self.check = None if row["check"] == "-" else row["check"]
        self.params = [] if row["params"] == "-" else [Param(row, t, fail) for t in row["params"].split()]
        names = [p.name for p in self.params]
        if len(set(names)) != len(names):
            fail("a parameter appears twice")
        for p in self.params:
            if p.enum and p.enum not in enums:
                fail(f"{p.name}: unknown enumeration {p.enum}")
        # Arguments: every parameter but the counts, in C order.
        self.args = [p for p in self.params if p.kind != "cnt"]
        for i, p in enumerate(self.args):
            p.index = i
        sets = [] if row["sets"] == "-" else row["sets"].split()
        if len(sets) != len(self.args):
            fail(f"{len(sets)} attributes under sets for {len(self.args)} arguments")
        for p, ident in zip(self.args, sets):
            if not re.fullmatch(r"[0-9A-F]{4}", ident):
                fail(f"sets: {ident!r} is no attribute identifier (four hexadecimal digits)")
            p.sets = int(ident, 16)
        strings = [p for p in self.params if p.kind in STRING_KINDS]
        if len(strings) > 2:
            fail("more than two string parameters")
        for k, p in enumerate(strings):
            p.string = k
        self.singles = [p for p in self.params if p.kind == "single"]
        if len(self.singles) > 1:
            fail("more than one parameter through the single-terminal rule")
        arrays = [p for p in self.params if p.kind in ("a", "f64a")]
        if [p.kind for p in arrays].count("a") > 1 or [p.kind for p in arrays].count("f64a") > 1:
            fail("one int32 array and one float64 array at the most")
        counts = [p for p in self.params if p.kind == "cnt"]
        if bool(arrays) != bool(counts) or len(counts) > 1:
            fail("arrays take one count parameter (cnt), and only arrays do")
        if counts and self.params.index(counts[0]) < max(self.params.index(p) for p in arrays):
            fail("the count follows the arrays")
        self.count = counts[0] if counts else None
        by_sets = {p.sets: p.index for p in self.args}
        self.mode = by_sets.get(MODE_ATTRIBUTE, -1)
        self.samps = by_sets.get(SAMPS_ATTRIBUTE, -1)
        self.rate = by_sets.get(RATE_ATTRIBUTE, -1)
        if self.group == "sampleTiming" and (self.mode < 0 or self.samps < 0):
            fail(f"a sample timing sets the sample mode ({MODE_ATTRIBUTE:04X}) and the samples per channel "
                 f"({SAMPS_ATTRIBUTE:04X})")
        if self.group == "sampleTiming" and self.rate >= 0 and self.args[self.rate].kind != "f64":
            fail(f"the argument that sets the rate ({RATE_ATTRIBUTE:04X}) is a float64")

    def c_signature(self):
        return f"int32 {self.export}(" + ", ".join(["TaskHandle taskHandle"] + [p.c_decl() for p in self.params]) + ")"

    def framework_decl(self, api):
        args = ["tTask* task"] + [p.framework_decl() for p in self.args] + ["nVQSTATUS100::tStatus2& status"]
        return f"{api}void {self.function}(" + ", ".join(args) + ")"

    def steps(self):
        out = []
        for p in self.params:
            if p.kind in STEPS:
                out.append((STEPS[p.kind], p.string))
            elif p.kind == "a":
                out.append(("kConfigI32Array", 0))
            elif p.kind == "f64a":
                out.append(("kConfigF64Array", 0))
        return out


def read_configurations(path, enums, members):
    configurations = [Configuration(row, enums, members) for row in read_table(path, SCHEMA, PROGRAM)]
    seen, attribute_enums = set(), {}
    for c in configurations:
        if c.export in seen:
            raise TableError(f"{PROGRAM}: {c.export} twice")
        seen.add(c.export)
        # One identifier records one property: always with the same enumeration.
        for p in c.params:
            if p.kind in ("e", "i") and attribute_enums.setdefault(p.attribute, p.enum) != p.enum:
                raise TableError(f"{PROGRAM}: {c.export}: attribute {p.attribute:04X} with {p.enum} "
                                 f"and {attribute_enums[p.attribute]}")
    return configurations


HEADER = "Generated from codegen/timing/configurations.tsv by gen_timing.py: do not edit."


def framework_header(configurations):
    out = [f"// {HEADER}",
           "// The framework's timing and trigger configuration functions (see vqframe_timing.h).",
           "#pragma once", '#include "vqframe.h"', '#include "vqframe_create.h"', '#include "vqtime.h"', "",
           "namespace nVQTASKSVC100 {", ""]
    out += [c.framework_decl("VQFRAME_API ") + ";" for c in configurations]
    out += ["", "}  // namespace nVQTASKSVC100", ""]
    return "\n".join(out)


def library_source(configurations):
    out = [f"// {HEADER}", "// The configuration functions: each one instance of the configuration frame.",
           '#include "ctiming.h"', '#include "vqcbind.h"', "", "using namespace nVQCBIND100;", "", 'extern "C" {', ""]
    for c in configurations:
        steps = c.steps()
        out.append(f"{c.c_signature()} {{")
        if steps:
            out.append(f"    static const tConfigStep kSteps[] = {{{', '.join(f'{{{k}, {s}}}' for k, s in steps)}}};")
        terminal = c.singles[0].sets if c.singles else 0
        out.append(f"    static const tConfigSite kSite = {{{c_string(c.export)}, {'kSteps' if steps else 'nullptr'}, "
                   f"{len(steps)}, 0x{terminal:X}}};")
        out.append("    tConfigInputs inputs;")
        for p in c.params:
            if p.kind in STRING_KINDS:
                out.append(f"    inputs.strings[{p.string}] = {p.name};")
            elif p.kind == "a":
                out.append(f"    inputs.i32Array = {p.name};")
            elif p.kind == "f64a":
                out.append(f"    inputs.f64Array = {p.name};")
            elif p.kind == "cnt":
                out.append(f"    inputs.arraySize = {p.name};")
        out.append("    return configurationFrame(")
        out.append("        kSite, taskHandle, inputs,")
        if c.params:
            out.append("        [&](tCapture& capture) {")
            out += ["            " + (capture_record(CAPTURE[p.kind], p.name, p.attribute) if p.kind in CAPTURE
                                      else OWN_CAPTURE[p.kind].format(n=p.name)) for p in c.params]
            out.append("        },")
        else:
            out.append("        [](tCapture&) {},")
        call = ", ".join(["frame.task"] + [p.library_argument() for p in c.args] + ["status"])
        out.append("        [&](tConfigArgs& frame, tStatus2& status) {")
        out.append(f"            nVQTASKSVC100::{c.function}({call});")
        out.append("        });")
        out.append("}")
        out.append("")
    out += ['}  // extern "C"', ""]
    return "\n".join(out)


def standin_source(configurations):
    out = [f"// {HEADER}",
           "// Each configuration function: its arguments, the attributes they set, and",
           "// the generic configuration with its arguments in table order.",
           '#include "timing_internal.h"', "", "namespace nVQTASKSVC100 {", "namespace {", ""]
    for c in configurations:
        if not c.args:
            continue
        rows = []
        for p in c.args:
            kind = KINDS[p.kind][1]
            if p.enum:
                rows.append(f"{{{c_string(p.name)}, {kind}, 0x{p.attribute:X}, &kEnum_{p.enum}}}")
            else:
                rows.append(f"{{{c_string(p.name)}, {kind}, 0, nullptr}}")
        out.append(f"const tArgument kArgs_{c.function}[] = {{{', '.join(rows)}}};")
        out.append(f"const uInt32 kSets_{c.function}[] = {{{', '.join(f'0x{p.sets:X}' for p in c.args)}}};")
    out += ["", "}  // namespace", ""]
    for c in configurations:
        tables = f"kArgs_{c.function}, kSets_{c.function}" if c.args else "nullptr, nullptr"
        out.append(f"static const tTimingConfig kConfig_{c.function} = {{{c_string(c.function)}, {GROUPS[c.group]}, "
                   f"kVal_{c.type}, {tables}, {len(c.args)}, {c.check or 'nullptr'}, {c.mode}, {c.samps}, {c.rate}}};")
        out.append(c.framework_decl("") + " {")
        out.append(f"    if (!frameEnter(kConfig_{c.function}.function, status)) return;")
        if c.args:
            values = ", ".join(f"{KINDS[p.kind][2]}({p.name})" for p in c.args)
            out.append(f"    const tArgValue values[] = {{{values}}};")
            out.append(f"    configure(kConfig_{c.function}, task, values, status);")
        else:
            out.append(f"    configure(kConfig_{c.function}, task, nullptr, status);")
        out.append("}")
        out.append("")
    out.append("// Every configuration function by name, for the saved configurations.")
    out.append("const tTimingConfig* const kTimingConfigs[] = {")
    out += [f"    &kConfig_{c.function}," for c in configurations]
    out += ["};", "const size_t kTimingConfigCount = sizeof(kTimingConfigs) / sizeof(kTimingConfigs[0]);", "",
            "}  // namespace nVQTASKSVC100", ""]
    return "\n".join(out)


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    table, enums_path, outdir = argv[1:4]
    enums, members = read_enums(enums_path, PROGRAM)
    configurations = read_configurations(table, enums, members)
    write_if_changed(os.path.join(outdir, "platform", "vqframe_configure.h"), framework_header(configurations))
    write_if_changed(os.path.join(outdir, "library", "ctiming_exports.cpp"), library_source(configurations))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_configure.cpp"), standin_source(configurations))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
