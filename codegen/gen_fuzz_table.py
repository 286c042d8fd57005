#!/usr/bin/env python3
"""Writes the argument-fuzz table of the robustness tests from the public
headers: one row per function declared with ORVEL_API, holding its name, the
kind of each parameter and a thunk that calls it with the arguments from an
array of 64-bit slots. The tests pick the adversarial values per kind, so an
export added to a header is fuzzed at the next build without a change here.

A parameter's kind comes from its declared type; an output buffer or array
is paired with the first later integer parameter whose name holds "size" (its
room), an input array with the first later one whose name starts with "num"
or holds "size" (its count). A parameter this script cannot classify fails
the build, so a new kind of argument is never skipped unseen."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cparams import c_parameters  # noqa: E402
from genutil import write_if_changed  # noqa: E402

DECL = re.compile(r"\bORVEL_API\s+(\w+)\s+((?:__)?Orvel\w+)\s*\(([^)]*)\)\s*;", re.S)

INTEGERS = {
    "int8": (1, True), "uInt8": (1, False), "int16": (2, True), "uInt16": (2, False),
    "int32": (4, True), "uInt32": (4, False), "int64": (8, True), "uInt64": (8, False),
    "bool32": (4, False),
}
ELEMENTS = dict(INTEGERS, float64=8, float32=4, char=1, wchar_t=2, void=1, OrvelAbsoluteTime=16)
ELEMENTS = {k: (v[0] if isinstance(v, tuple) else v) for k, v in ELEMENTS.items()}


def strip(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)


class Param:
    """A parameter read as C (cparams.CParam) and its fuzz kind."""

    def __init__(self, where, c):
        self.text, self.where = c.text, where
        self.name, self.const, self.base, self.pointer = c.name, c.const, c.base, c.pointer
        self.paired = -1
        self.kind, self.size, self.signed = self.classify(self.base)

    def classify(self, base):
        lower = self.name.lower()
        if base == "TaskHandle":
            return ("kTaskOut" if self.pointer else "kTask"), 8, False
        if base == "CalHandle":
            return ("kCalOut" if self.pointer else "kCal"), 4, False
        if base == "void" and self.pointer and self.const and self.name == "parmInfo":
            return "kSlots", 8, False  # a twin's variable part: the address of its first 8-byte slot
        if base.endswith("CallbackPtr") and not self.pointer:
            return "kCallback", 8, False
        if base == "OrvelAbsoluteTime":
            return ("kTimeOut" if self.pointer else "kTime"), 16, False
        if base == "float64" and not self.pointer:
            return "kF64", 8, True
        if base in INTEGERS and not self.pointer:
            width, signed = INTEGERS[base]
            if "size" in lower:
                return "kSize", width, signed
            if base == "bool32":
                return "kBool", width, signed
            return "kInt", width, signed
        if self.pointer and base in ("char", "wchar_t"):
            if self.const:
                return ("kWideIn" if base == "wchar_t" else "kTextIn"), ELEMENTS[base], False
            return "kTextOut", ELEMENTS[base], False
        if self.pointer and base in ELEMENTS:
            if self.const:
                return "kArrayIn", ELEMENTS[base], False
            brackets = self.text.endswith("[]")
            if base == "void" and lower in ("value", "callbackdata"):
                return "kPointer", 1, False
            return ("kArrayOut" if brackets or base == "void" else "kScalarOut"), ELEMENTS[base], False
        raise SystemExit(f"{self.where}: no fuzz kind for the parameter '{self.text}'")


def pair(params):
    for i, p in enumerate(params):
        if p.kind not in ("kTextOut", "kArrayOut", "kArrayIn"):
            continue
        for j in range(i + 1, len(params)):
            q = params[j]
            lower = q.name.lower()
            if q.base not in INTEGERS or q.pointer:
                continue
            if "size" in lower or (p.kind == "kArrayIn" and lower.startswith("num")):
                p.paired = j
                if q.kind == "kInt":
                    q.kind = "kSize"  # a count that gives an array its length
                break


def cast(p, slot):
    if p.kind in ("kF64",):
        return f"fuzzF64(a[{slot}])"
    if p.kind in ("kInt", "kSize", "kBool", "kCal"):
        ctype = "CalHandle" if p.kind == "kCal" else p.base
        return f"({ctype})a[{slot}]"
    if p.kind == "kTime":
        return f"*reinterpret_cast<const OrvelAbsoluteTime*>(a[{slot}])"
    if p.kind == "kCallback":
        return f"reinterpret_cast<{p.base}>(a[{slot}])"
    if p.kind == "kTask":
        return f"reinterpret_cast<TaskHandle>(a[{slot}])"
    ctype = ("const " if p.const else "") + p.base + "*"
    if p.kind == "kTaskOut":
        ctype = "TaskHandle*"
    if p.kind == "kCalOut":
        ctype = "CalHandle*"
    return f"reinterpret_cast<{ctype}>(a[{slot}])"


def main(argv):
    *headers, out = argv[1:]
    rows = []
    seen = set()
    for header in headers:
        with open(header, encoding="utf-8") as f:
            text = strip(f.read())
        for ret, name, plist in DECL.findall(text):
            if name in seen:
                continue
            seen.add(name)
            where = f"{os.path.basename(header)}: {name}"
            if ret != "int32":
                raise SystemExit(f"{where}: returns {ret}, the fuzz expects int32")
            def fail(message, where=where):
                raise SystemExit(f"{where}: {message}")

            cparams, variadic = c_parameters(plist, fail)
            params = [Param(where, c) for c in cparams]
            pair(params)
            rows.append((name, params, variadic))
    lines = ["/* Generated by codegen/gen_fuzz_table.py from the public headers; do not edit. */",
             "// One row per export: name, parameters (kind, element or value size,",
             "// signedness, the slot of the paired size or -1, name) and a thunk.", ""]
    for index, (name, params, variadic) in enumerate(rows):
        args = [cast(p, k) for k, p in enumerate(params)]
        if variadic:
            n = len(params)
            args += [f"reinterpret_cast<void*>(a[{n + k}])" for k in range(3)]
        lines.append(f"static int32 fuzzCall{index}(const uInt64* a) {{ (void)a; return {name}({', '.join(args)}); }}")
        if params:
            entries = ", ".join(
                f'{{{p.kind}, {p.size}, {"true" if p.signed else "false"}, {p.paired}, "{p.name}"}}' for p in params)
            lines.append(f"static const tFuzzParam kFuzzParams{index}[] = {{{entries}}};")
    lines.append("")
    lines.append("static const tFuzzExport kFuzzExports[] = {")
    for index, (name, params, variadic) in enumerate(rows):
        table = f"kFuzzParams{index}" if params else "nullptr"
        lines.append(f'    {{"{name}", fuzzCall{index}, {table}, {len(params)}, {"true" if variadic else "false"}}},')
    lines.append("};")
    write_if_changed(out, "\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
