#!/usr/bin/env python3
"""Generates the timing and trigger configuration functions from
codegen/timing/configurations.tsv (one row per export) and the enumerations of
codegen/channels/enums.tsv:

  public/vqcbind_timing.h           the public declarations
  platform/vqframe_configure.h      the framework's configuration functions
  library/ctiming_exports.cpp       the library's exports, each one instance of the
                                    configuration frame (source/exports/ctiming.h)
  standin/vqframe_configure.cpp     the stand-in's configuration functions: each row's
                                    arguments, the attributes they set, and the call of
                                    the generic configuration (platform/vqframeu/tasks/timing.cpp)

usage: gen_timing.py configurations.tsv enums.tsv outdir
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cparams import conversion_inputs, conversion_steps, read_params, records, steps_table, value_comment  # noqa: E402
from genutil import Column, Schema, TableError, c_string, read_enums, read_table, write_if_changed  # noqa: E402

PROGRAM = "gen_timing"
GROUPS = {"sampleTiming": "kGroupSampleTiming", "startTrigger": "kGroupStartTrigger", "refTrigger": "kGroupRefTrigger"}
# The sample timing's mode, samples per channel and rate: the arguments that set these.
MODE_ATTRIBUTE, SAMPS_ATTRIBUTE, RATE_ATTRIBUTE = 0x1300, 0x1310, 0x1344
# The parameter kinds a configuration takes (codegen/cparams.py; see the table's head comment).
CONFIGURATION_KINDS = ("terminal", "single", "text", "wide", "list", "f64", "u64", "u32", "time", "e", "i", "a",
                       "f64a", "cnt")

SCHEMA = Schema("configuration", [Column(c) for c in ("export", "group", "type", "check", "params", "sets")]
                + [Column("note", "-")])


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
        self.note = None if row["note"] == "-" else row["note"]
        self.params = read_params(row["params"], enums, fail)
        for p in self.params:
            if p.kind.name not in CONFIGURATION_KINDS:
                fail(f"parameter {p.name}: unknown kind {p.kind.name} for a configuration "
                     f"(one of {', '.join(CONFIGURATION_KINDS)})")
            if p.kind.name == "single" and p.attribute:
                fail(f"parameter {p.name}: a single terminal's property is the attribute it sets")
        # Arguments: every parameter but the counts, in C order.
        self.args = [p for p in self.params if p.kind.framework]
        for i, p in enumerate(self.args):
            p.index = i
        sets = [] if row["sets"] == "-" else row["sets"].split()
        if len(sets) != len(self.args):
            fail(f"{len(sets)} attributes under sets for {len(self.args)} arguments")
        for p, ident in zip(self.args, sets):
            if not re.fullmatch(r"[0-9A-F]{4}", ident):
                fail(f"sets: {ident!r} is no attribute identifier (four hexadecimal digits)")
            p.sets = int(ident, 16)
        if len([p for p in self.params if p.kind.string]) > 2:
            fail("more than two string parameters")
        self.singles = [p for p in self.params if p.kind.name == "single"]
        if len(self.singles) > 1:
            fail("more than one parameter through the single-terminal rule")
        arrays = [p for p in self.params if p.kind.array]
        if [p.kind.array for p in arrays].count("i32") > 1 or [p.kind.array for p in arrays].count("f64") > 1:
            fail("one int32 array and one float64 array at the most")
        counts = [p for p in self.params if p.kind.name == "cnt"]
        if len(counts) > 1:
            fail("arrays take one count parameter (cnt)")
        self.count = counts[0] if counts else None
        by_sets = {p.sets: p.index for p in self.args}
        self.mode = by_sets.get(MODE_ATTRIBUTE, -1)
        self.samps = by_sets.get(SAMPS_ATTRIBUTE, -1)
        self.rate = by_sets.get(RATE_ATTRIBUTE, -1)
        if self.group == "sampleTiming" and (self.mode < 0 or self.samps < 0):
            fail(f"a sample timing sets the sample mode ({MODE_ATTRIBUTE:04X}) and the samples per channel "
                 f"({SAMPS_ATTRIBUTE:04X})")
        if self.group == "sampleTiming" and self.rate >= 0 and self.args[self.rate].kind.name != "f64":
            fail(f"the argument that sets the rate ({RATE_ATTRIBUTE:04X}) is a float64")

    def c_signature(self):
        return f"int32 {self.export}(" + ", ".join(["TaskHandle taskHandle"] + [p.c_decl() for p in self.params]) + ")"

    def framework_decl(self, api):
        args = ["tTask* task"] + [p.framework_decl() for p in self.args] + ["nVQSTATUS100::tStatus2& status"]
        return f"{api}void {self.function}(" + ", ".join(args) + ")"

    def steps(self):
        return conversion_steps(self.params)


def read_configurations(path, enums, members):
    configurations = [Configuration(row, enums, members) for row in read_table(path, SCHEMA, PROGRAM)]
    seen, attribute_enums = set(), {}
    for c in configurations:
        if c.export in seen:
            raise TableError(f"{PROGRAM}: {c.export} twice")
        seen.add(c.export)
        # One identifier records one property: always with the same enumeration.
        for p in c.params:
            if p.kind.name in ("e", "i") and attribute_enums.setdefault(p.attribute, p.enum) != p.enum:
                raise TableError(f"{PROGRAM}: {c.export}: attribute {p.attribute:04X} with {p.enum} "
                                 f"and {attribute_enums[p.attribute]}")
    return configurations


HEADER = "Generated from codegen/timing/configurations.tsv by gen_timing.py: do not edit."


def public_header(configurations, enums):
    out = [f"/* {HEADER} */", "/* The timing and trigger configuration functions (after OrvelAbsoluteTime in vqcbind.h). */",
           "#ifndef VQCBIND_TIMING_H", "#define VQCBIND_TIMING_H", ""]
    for c in configurations:
        comment = value_comment(c.params, enums, c.note)
        if comment:
            out.append(comment)
        out.append(f"ORVEL_API {c.c_signature()};")
    out += ["", "#endif", ""]
    return "\n".join(out)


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
            out.append(f"    {steps_table(steps)}")
        terminal = c.singles[0].sets if c.singles else 0
        out.append(f"    static const tConfigSite kSite = {{{c_string(c.export)}, {'kSteps' if steps else 'nullptr'}, "
                   f"{len(steps)}, 0x{terminal:X}}};")
        out.append("    tConversionInputs inputs;")
        out += ["    " + line for line in conversion_inputs(c.params)]
        out.append("    return configurationFrame(")
        out.append("        kSite, taskHandle, inputs,")
        if c.params:
            out.append("        [&](tCapture& capture) {")
            out += ["            " + r for r in records(c.params)]
            out.append("        },")
        else:
            out.append("        [](tCapture&) {},")
        call = ", ".join(["frame.task"] + [p.library_argument() for p in c.args] + ["status"])
        out.append("        [&](tConvertedArgs& frame, tStatus2& status) {")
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
        rows = [p.standin_row() for p in c.args]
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
            values = ", ".join(p.standin_value() for p in c.args)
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
    write_if_changed(os.path.join(outdir, "public", "vqcbind_timing.h"), public_header(configurations, enums))
    write_if_changed(os.path.join(outdir, "platform", "vqframe_configure.h"), framework_header(configurations))
    write_if_changed(os.path.join(outdir, "library", "ctiming_exports.cpp"), library_source(configurations))
    write_if_changed(os.path.join(outdir, "standin", "vqframe_configure.cpp"), standin_source(configurations))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
