"""The C parameters of the exports, for every generator.

One vocabulary of parameter kinds serves the tables that describe a parameter
by its kind (the channel creators, the timing and trigger configurations):
each kind gives the parameter's C declaration, its capture record, the
conversion step of the library's conversion frame, the framework's type and
the library's argument expression, and the stand-in's argument kind and
value packing. A parameter is written name:kind, name:kindXXXX (an attribute
identifier in four hexadecimal digits) or name:kindXXXX:tType / name:kind:tType
(an enumeration of codegen/channels/enums.tsv), as its kind admits.

The tables and headers that give a parameter as C text (the calibration
families, the hand-written services, the public headers the argument fuzz
reads) are read by c_parameter() below."""
import re

WIDE = "const nVQSTRING100::tCaseInsensitiveBasicString&"

# Admits: what a kind takes after its name.
NONE, OPTIONAL, REQUIRED = "none", "optional", "required"


class Kind:
    """One kind of parameter.

    c           the C declaration ({n}: the name)
    record      the capture record ({n} name, {a} attribute, {c} the count's name),
                or None for a count whose array records it
    record_type the record's type code, as the capture test rows expect
    step        the library's conversion step (kConvert...), or None
    framework   the framework's parameter type ({e}: the enumeration), or None: not passed on
    argument    the library's argument expression ({n} name, {s} string slot, {k} array place, {e})
    standin     the stand-in's argument kind and value packing, or None
    attribute   whether the kind takes an attribute identifier (NONE, OPTIONAL, REQUIRED)
    enum        whether it takes an enumeration (NONE or REQUIRED)
    string      a string slot of the conversion frame
    array       f64 or i32: an array whose count (cnt) follows it
    counted     the array's record holds its count: the count makes no record of its own
    values      the Orvel_Val_ members of a kind that names its values itself
    """

    def __init__(self, name, c, record, record_type, step=None, framework=None, argument="{n}", standin=None,
                 attribute=NONE, enum=NONE, string=False, array=None, counted=False, values=()):
        self.name, self.c, self.record, self.record_type = name, c, record, record_type
        self.values = values  # the named values of a kind without an enumeration: (member, value)
        self.step, self.framework, self.argument, self.standin = step, framework, argument, standin
        self.attribute, self.enum, self.string, self.array, self.counted = attribute, enum, string, array, counted


def _kinds(*kinds):
    return {k.name: k for k in kinds}


STRING = 'capture.paramString("{n}", {n});'
KINDS = _kinds(
    # Strings: the conversion step says what the library makes of the caller's text.
    Kind("wide", "const char {n}[]", STRING, 79, "kConvertWide", WIDE, "frame.text({s})", ("kArgString", "argText"),
         string=True),
    Kind("text", "const char {n}[]", STRING, 79, "kConvertFiltered", WIDE, "frame.text({s})",
         ("kArgString", "argText"), string=True),
    Kind("terminal", "const char {n}[]", STRING, 79, "kConvertFiltered", WIDE, "frame.text({s})",
         ("kArgTerminal", "argText"), string=True),
    Kind("list", "const char {n}[]", STRING, 79, "kConvertList", "const nVQSTRING100::tWideStringVector&",
         "frame.lists[{s}]", ("kArgStringVector", "argTexts"), string=True),
    Kind("single", "const char {n}[]", STRING, 79, "kConvertTerminal", WIDE, "frame.text({s})",
         ("kArgTerminal", "argText"), attribute=OPTIONAL, string=True),
    # Scalars.
    Kind("f64", "float64 {n}", 'capture.paramScalar("{n}", {n}, kTapFloat64Arg);', 81, None, "float64", "{n}",
         ("kArgF64", "argF64")),
    Kind("u32", "uInt32 {n}", 'capture.paramScalar("{n}", {n}, kTapUInt32Arg);', 71, None, "uInt32", "{n}",
         ("kArgU32", "argInt")),
    Kind("u64", "uInt64 {n}", 'capture.paramScalar("{n}", {n}, kTapUInt64Value);', 72, None, "uInt64", "{n}",
         ("kArgU64", "argU64")),
    Kind("i32", "int32 {n}", 'capture.paramScalar("{n}", {n}, kTapInt32Arg);', 75, None, "int32", "{n}",
         ("kArgI32", "argInt")),
    # An int32 the framework takes as its uInt32 pattern.
    Kind("i32u", "int32 {n}", 'capture.paramScalar("{n}", {n}, kTapInt32Arg);', 75, None, "uInt32", "uInt32({n})",
         ("kArgU32", "argInt")),
    Kind("b32", "bool32 {n}", 'capture.paramScalar("{n}", {n}, kTapBool32Value);', 21, None, "uInt32",
         "uInt32({n})", ("kArgU32", "argInt")),
    Kind("time", "OrvelAbsoluteTime {n}", 'capture.paramBytes("{n}", &{n}, sizeof {n}, kTapTimestamp);', 0, None,
         "tMKTimeAbsolute", "frameworkTime({n})", ("kArgTime", "argTime")),
    # Enumerated values: recorded with the attribute of the property they set.
    Kind("e", "int32 {n}", 'capture.paramEnum("{n}", 0x{a:X}, {n});', 103, None, "nVQATTRDEF100::{e}",
         "nVQATTRDEF100::{e}({n})", ("kArgEnum", "argInt"), attribute=REQUIRED, enum=REQUIRED),
    Kind("i", "int32 {n}", 'capture.paramEnum("{n}", 0x{a:X}, {n});', 103, None, "int32", "{n}",
         ("kArgEnum", "argInt"), attribute=REQUIRED, enum=REQUIRED),
    # The terminal configuration: an enumerated value recorded by its name.
    Kind("cfg", "int32 {n}", 'capture.paramNamed("{n}", {n}, kTapTerminalConfigNames);', 103, None,
         "nVQATTRDEF100::{e}", "nVQATTRDEF100::{e}({n})", ("kArgEnum", "argInt"), attribute=REQUIRED,
         enum=REQUIRED),
    # The line grouping: recorded by its name; it chooses the line or the port function.
    Kind("lg", "int32 {n}", 'capture.paramNamed("{n}", {n}, kTapLineGroupingNames);', 79,
         values=(("ChanPerLine", 0), ("ChanForAllLines", 1))),
    # Arrays and their count.
    Kind("f64a", "const float64 {n}[]", 'capture.paramPointer("{n}", {n}, kTapFloat64Array);', 0, "kConvertF64Array",
         "const nVQSTRING100::tVector<float64>&", "frame.f64s[{k}]", ("kArgF64Vector", "argF64s"), array="f64"),
    Kind("f64values", "const float64 {n}[]", 'capture.paramArray("{n}", {n}, {c}, 8, kTapFloat64Array);', 20,
         "kConvertF64Array", "const nVQSTRING100::tVector<float64>&", "frame.f64s[{k}]", ("kArgF64Vector", "argF64s"),
         array="f64", counted=True),
    Kind("a", "const int32 {n}[]", 'capture.paramPointer("{n}", {n}, kTapInt32Arg);', 0, "kConvertI32Array",
         "const nVQSTRING100::tVector<int32>&", "frame.i32s", ("kArgI32Vector", "argI32s"), attribute=REQUIRED,
         enum=REQUIRED, array="i32"),
    Kind("i32members", "const int32 {n}[]",
         'capture.paramPointer("data", {n}, kTapInt32PropertyArray);\n'
         'capture.paramScalar("arraySizeInElements", {c}, kTapUInt32Arg);', 102, "kConvertI32Array",
         "const nVQSTRING100::tVector<int32>&", "frame.i32s", ("kArgI32Vector", "argI32s"), enum=REQUIRED,
         array="i32", counted=True),
    Kind("cnt", "uInt32 {n}", 'capture.paramScalar("{n}", {n}, kTapUInt32Arg);', 71),
)

PARAMETER = re.compile(r"([a-zA-Z_]\w*):([a-z][a-z0-9]*?)([0-9A-F]{4})?(?::(t\w+))?")


class Param:
    """One parameter after taskHandle: its name, kind, attribute (0: none) and
    enumeration (None: none). string: its slot among the string parameters;
    place: its place among the arrays of its element type; count: the name of
    the count that follows an array."""

    def __init__(self, text, enums, fail):
        m = PARAMETER.fullmatch(text)
        if not m or m.group(2) not in KINDS:
            names = ", ".join(KINDS)
            fail(f"parameter {text!r}: unknown kind, or not name:kind (kinds: {names})")
        self.name = m.group(1)
        self.kind = KINDS[m.group(2)]
        attribute, self.enum = m.group(3), m.group(4)
        if self.kind.attribute == NONE and attribute:
            fail(f"parameter {text!r}: a {self.kind.name} takes no attribute")
        if self.kind.attribute == REQUIRED and not attribute:
            fail(f"parameter {text!r}: a {self.kind.name} names the attribute it records (XXXX)")
        if self.kind.enum == NONE and self.enum:
            fail(f"parameter {text!r}: a {self.kind.name} takes no enumeration")
        if self.kind.enum == REQUIRED and not self.enum:
            fail(f"parameter {text!r}: a {self.kind.name} names its enumeration (:tType)")
        if self.enum and self.enum not in enums:
            fail(f"parameter {text!r}: unknown enumeration {self.enum}")
        self.attribute = int(attribute, 16) if attribute else 0
        self.string = None
        self.place = None
        self.count = None
        self.silent = False  # a count whose array's record holds it

    def c_decl(self):
        return self.kind.c.format(n=self.name)

    def records(self):
        """The capture record statements of the parameter, one a line."""
        if self.kind.record is None:
            return []
        return self.kind.record.format(n=self.name, a=self.attribute, c=self.count).split("\n")

    def framework_type(self):
        return self.kind.framework.format(e=self.enum) if self.kind.framework else None

    def framework_decl(self):
        return f"{self.framework_type()} {self.name}"

    def library_argument(self):
        return self.kind.argument.format(n=self.name, s=self.string, k=self.place, e=self.enum)

    def standin_row(self, position=None):
        """The stand-in's description of the argument: name, kind, attribute,
        enumeration (and the export argument's position where the row takes one)."""
        kind, _ = self.kind.standin
        enumeration = f"&kEnum_{self.enum}" if self.enum else "nullptr"
        attribute = f"0x{self.attribute:X}" if self.attribute else "0"
        fields = [f'"{self.name}"', kind, attribute, enumeration] + ([str(position)] if position is not None else [])
        return "{" + ", ".join(fields) + "}"

    def standin_value(self):
        return f"{self.kind.standin[1]}({self.name})"


def value_comment(params, enums, note=None):
    """The comment of a public declaration: its note, then the Orvel_Val_
    constants each enumerated argument takes; None when there is nothing to say."""
    parts = [note] if note else []
    for p in params:
        members = [m for m, _ in enums[p.enum]] if p.enum else [m for m, _ in p.kind.values]
        if members:
            parts.append(f"{p.name}: " + ", ".join(f"Orvel_Val_{m}" for m in members))
    return f"/* {'; '.join(parts)} */" if parts else None


def read_params(text, enums, fail):
    """The parameters of a table cell ("-": none): names once each, every
    array followed by its count, a count only after arrays; string slots and
    array places numbered in C order."""
    params = [] if text == "-" else [Param(t, enums, fail) for t in text.split()]
    names = [p.name for p in params]
    for name in names:
        if names.count(name) > 1:
            fail(f"parameter {name} appears twice")
    strings = [p for p in params if p.kind.string]
    for slot, p in enumerate(strings):
        p.string = slot
    for element in ("f64", "i32"):
        for place, p in enumerate(q for q in params if q.kind.array == element):
            p.place = place
    for i, p in enumerate(params):
        if p.kind.array:
            counts = [q for q in params[i + 1:] if q.kind.name == "cnt"]
            if not counts:
                fail(f"array {p.name} without its count (cnt) after it")
            p.count = counts[0].name
            if p.kind.counted and (i + 1 >= len(params) or params[i + 1].kind.name != "cnt"):
                fail(f"array {p.name}: its count (cnt) follows it at once")
        if p.kind.name == "cnt" and not any(q.kind.array for q in params[:i]):
            fail(f"count {p.name} after no array")
    # A count whose array records it makes no record of its own.
    for i, p in enumerate(params):
        if p.kind.counted:
            params[i + 1].silent = True
    return params


def records(params):
    """Every capture record of the parameters, in C order."""
    return [line for p in params if not p.silent for line in p.records()]


def conversion_steps(params, first=()):
    """The conversion frame's steps (argumentConversion.h) of the parameters
    in C order, the strings named in first before all others."""
    ordered = [p for name in first for p in params if p.name == name]
    ordered += [p for p in params if p.name not in first]
    return [(p.kind.step, p.string if p.kind.string else p.place) for p in ordered if p.kind.step]


def conversion_inputs(params):
    """The statements that hand the caller's strings and arrays to the conversion frame."""
    out = []
    for p in params:
        if p.kind.string:
            out.append(f"inputs.strings[{p.string}] = {p.name};")
        elif p.kind.array == "f64":
            out += [f"inputs.f64Arrays[{p.place}] = {p.name};", f"inputs.f64Counts[{p.place}] = {p.count};"]
        elif p.kind.array == "i32":
            out += [f"inputs.i32Array = {p.name};", f"inputs.i32Count = {p.count};"]
    return out


def steps_table(steps):
    """The static table of the steps, or None when there are none."""
    if not steps:
        return None
    return f"static const tConversionStep kSteps[] = {{{', '.join(f'{{{k}, {s}}}' for k, s in steps)}}};"


# ---- parameters given as C text ----
# A type and a name apart: by white space or by the pointer's star ("foo" is no type and name).
C_PARAMETER = re.compile(r"^(const\s+)?(\w+)(?:\s*(\*)\s*|\s+)(\w+)\s*(\[\])?$")


class CParam:
    """A parameter given as C: const, base type, pointer (a * or []),
    brackets ([]), name, and the text as written (spaces normalised)."""

    def __init__(self, text, fail):
        self.text = " ".join(text.split())
        m = C_PARAMETER.match(self.text)
        if not m:
            fail(f"cannot read the parameter '{self.text}'")
        const, self.base, star, self.name, brackets = m.groups()
        self.const = bool(const)
        self.star = bool(star)
        self.brackets = bool(brackets)
        self.pointer = self.star or self.brackets

    def type_alone(self):
        """The type without the name ("bool32* data" -> "bool32*", "char data[]" -> "char*")."""
        return ("const " if self.const else "") + self.base + ("*" if self.pointer else "")


def c_parameters(text, fail):
    """The parameters of a C parameter list ("void" or "": none); a
    variadic "..." ends it and is returned apart: (params, variadic)."""
    items = [q.strip() for q in text.split(",") if q.strip() and q.strip() != "void"]
    variadic = bool(items) and items[-1] == "..."
    if variadic:
        items = items[:-1]
    return [CParam(q, fail) for q in items], variadic
