"""The property model: every table of codegen/properties/ read by its header,
each row checked and resolved once into what it is (its exports and their C
signatures, its address, its value kind, its family and the stand-in
catalogue that holds it). The emitters of gen_properties.py only read the
resolved rows. codegen/properties/README.md describes the columns."""
import os
import re

from genutil import Column, Schema, TableError, TableRow, read_enums, read_table

PROGRAM = "gen_properties"

# ---- The columns of a property table ----
# Library columns say what the accessor is; the sim_ columns only what the
# stand-in framework holds for the row.
PROPERTY_SCHEMA = Schema("property", [
    Column("name"),                # Orvel + Get/Set/Reset + name (a suffix row: the suffix)
    Column("inputs", "-"),         # a suffix row: the inputs it names a property of, ","-separated
    Column("id"),                  # attribute identifier, hexadecimal (a suffix row: one per input)
    Column("type"),                # value type
    Column("address"),             # what the row addresses
    Column("reach"),               # how the value is stored or reached
    Column("class", "-"),          # "observable": the attribute class that tells observers
    Column("retry", "-"),          # the 64-bit form of a 32-bit value: u64, i64
    Column("rule", "plain"),       # what the value is: plain, singleTerminal, terminalList, channelName, scaleName
    Column("family", "-"),         # a named one-off family
    Column("ops"),                 # the exports that exist: G, S, R
    Column("preset", "-"),         # what a scalar get stores first: - the type's preset, none, 0
    Column("nullBuffer", "-"),     # a string get's NULL buffer: - a size query, refuse (-200604)
    Column("enum", "-"),           # enumeration of an int32 row (codegen/channels/enums.tsv)
    Column("integer", "-"),        # an int32 row that is no enumeration: plain:<what> or mask:<what its bits are>
    Column("unit", "-"),           # the unit of a float64 value or array (UNITS), for its comment
    Column("line", "-"),           # the get's raise lines: - its own line, N, or N,M (-200604, -50175)
    Column("setLine", "-"),        # a single-terminal set's -200098 line: - its own line, or N
    Column("group", setting=True),  # the generic attribute group (the word of OrvelGet<group>Attribute)
    Column("sim_default", "-"),    # the stand-in's default
    Column("sim_carriers", "-"),   # what carries the attribute in the stand-in
    Column("sim_arg", "-"),        # the creation argument(s) that set it in the stand-in, ","-separated
    Column("sim_held", "-"),       # what the stand-in holds a uInt32 row as: - the row's type, u64
    Column("sim_condition", "-"),  # a task's list of a condition: the b32 row that flags it, or unflagged
    Column("sim_record", "-"),     # what of the task record answers a task row (RECORD_FIELDS)
])

TYPES = ("f64", "i32", "b32", "u32", "u64", "str", "strlist", "f64a", "i32a", "u32a", "u8a", "time")
# The 16-byte absolute time: got through a pointer, set by value.
TIME = "OrvelAbsoluteTime"
# A hand-written accessor (source/exports/chandwrittenattributes.cpp): its row gives the declaration,
# the dispatch record and what the stand-in holds, but no body.
HAND_WRITTEN = "handWritten"
# What an int32 row that is no enumeration holds: a plain number, or bits.
INTEGER_KINDS = {"plain": "plain integer: ", "mask": "bit mask of "}
C_SCALAR = {"f64": "float64", "i32": "int32", "b32": "bool32", "u32": "uInt32", "u64": "uInt64"}
# Array types: C element type and element kind of source/accessors/propertyAccessors.h.
ARRAY = {"f64a": ("float64", "tF64Array"), "i32a": ("int32", "tI32Array"), "u32a": ("uInt32", "tU32Array"),
         "u8a": ("uInt8", "tU8Array")}
KIND = {"f64": "tF64", "i32": "tI32", "b32": "tB32", "u32": "tU32", "u64": "tU64"}
OPS = {"G": "Get", "S": "Set", "R": "Reset"}
# The units a float64 row may give, as the declaration's comment says them.
# What a number of each type may be as the stand-in's default (sim_default), and the range it fits.
FLOAT_TEXT = re.compile(r"-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?")
INTEGER_RANGE = {"i32": (-2**31, 2**31 - 1), "u32": (0, 2**32 - 1), "u64": (0, 2**64 - 1), "b32": (0, 1),
                 "u8": (0, 255)}
ELEMENT = {"f64a": "f64", "i32a": "i32", "u32a": "u32", "u8a": "u8"}
UNITS = {"Hz": "hertz", "s": "seconds", "degC": "degrees Celsius", "ohms": "ohms",
         "channelUnits": "the channel's units"}

# What a row addresses: its leading C parameters (the name parameter of a
# name row is its own) and whether the task is locked.
ADDRESSES = {
    "chan": ["TaskHandle taskHandle", "const char channel[]"],
    "chanString": ["TaskHandle taskHandle", "const char channel[]"],  # the channel string itself, no list
    "task": ["TaskHandle taskHandle"],
    "devs": ["TaskHandle taskHandle", "const char deviceNames[]"],
    "lines": ["TaskHandle taskHandle", "const char lines[]"],
    "name": None,
    "sys": [],
}
# Which reaches each address takes.
REACHES = {
    "chan": {"channel", "framework"},
    "chanString": {"framework"},
    "task": {"timing", "device", "reader", "writer", "framework"},
    "devs": {"timing"},
    "lines": {"line"},
    "name": {"framework", "capability"},
    "sys": {"framework"},
}
RULES = ("plain", "singleTerminal", "terminalList", "channelName", "scaleName")
# A row that no generic attribute function reaches (an export of its own only).
NO_GROUP = "none"
GROUPS = ("Buffer", "CalInfo", "Chan", "Device", "ExportedSignal", "PersistedChan", "PersistedScale",
          "PersistedTask", "PhysicalChan", "Read", "RealTime", "Scale", "SwitchChan", "SwitchDevice", "SwitchScan",
          "SystemInfo", "Task", "Timing", "Trig", "Watchdog", "Write")

# ---- Families of the typed helpers and attribute objects ----
# (reach, observable, rule, retry, type) -> family. A single-terminal row is
# the plain row's family with the single-terminal set (tSingleTerminal).
STREAM = {"reader": "tReadStream", "writer": "tWriteStream"}
FAMILIES = {
    ("channel", False, "plain", "-", "f64"): "tChanF64",
    ("channel", False, "plain", "-", "i32"): "tChanI32",
    ("channel", False, "plain", "-", "b32"): "tChanB32",
    ("channel", False, "plain", "u64", "u32"): "tChanU32",
    ("channel", False, "plain", "i64", "i32"): "tChanI32I64",
    ("channel", True, "plain", "-", "i32"): "tChanObservableI32",
    ("channel", False, "plain", "-", "str"): "tChanString",
    ("channel", False, "scaleName", "-", "str"): "tChanScaleName",
    ("channel", True, "channelName", "-", "str"): "tChanChannelName",
    ("channel", False, "plain", "-", "strlist"): "tChanStringList",
    ("channel", False, "plain", "-", "f64a"): "tChanF64Vector",
    ("timing", False, "plain", "-", "f64"): "tTimingF64",
    ("timing", False, "plain", "-", "i32"): "tTimingI32",
    ("timing", False, "plain", "-", "b32"): "tTimingB32",
    ("timing", False, "plain", "u64", "u32"): "tTimingU32",
    ("timing", False, "plain", "-", "u64"): "tTimingU64",
    ("timing", False, "plain", "-", "str"): "tTimingString",
    ("timing", True, "plain", "-", "i32"): "tTimingObservableI32",
    ("timing", True, "plain", "-", "f64"): "tTimingObservableF64",
    ("timing", True, "plain", "-", "str"): "tTimingObservableString",
    ("timing", True, "channelName", "-", "str"): "tTimingObservableChannelName",
    ("timing", False, "plain", "-", "i32a"): "tTimingI32Vector",
    ("timing", False, "plain", "-", "f64a"): "tTimingF64Vector",
    ("timing", False, "terminalList", "-", "strlist"): "tTimingTerminalList",
    ("device", False, "plain", "-", "i32"): "tTaskI32",
    ("device", False, "plain", "-", "f64"): "tTaskF64",
    ("device", False, "plain", "-", "b32"): "tTaskB32",
    ("device", False, "plain", "-", "strlist"): "tTaskStringList",
    ("line", False, "plain", "-", "i32"): "tLineI32",
    ("line", False, "plain", "-", "f64"): "tLineF64",
    ("capability", False, "plain", "-", "f64"): "tCapability",
    ("capability", False, "plain", "-", "i32"): "tCapability",
    ("capability", False, "plain", "-", "b32"): "tCapabilityBool",
    ("capability", False, "plain", "u64", "u32"): "tCapabilityU32",
    ("capability", False, "plain", "-", "f64a"): "tCapability",
    ("capability", False, "plain", "-", "i32a"): "tCapability",
    ("capability", False, "plain", "-", "strlist"): "tCapability",
}
for _reach, _stream in STREAM.items():
    FAMILIES.update({
        (_reach, False, "plain", "-", "i32"): f"tStreamI32<{_stream}>",
        (_reach, False, "plain", "-", "b32"): f"tStreamB32<{_stream}>",
        (_reach, False, "plain", "u64", "u32"): f"tStreamU32<{_stream}>",
        (_reach, False, "plain", "-", "u64"): f"tStreamU64<{_stream}>",
        (_reach, False, "plain", "i64", "i32"): f"tStreamI32I64<{_stream}>",
    })
FAMILIES[("reader", False, "plain", "-", "str")] = "tStreamString<tReadStream>"
# Operations a family has, where it lacks some.
FAMILY_OPS = {"tChanChannelName": "G", "tChanStringList": "G", "tTaskStringList": "G"}
CAPABILITY_SETTABLE = {"f64", "b32", "i32"}  # a capability set and reset take float64, bool32 or int32

# Named one-off families of the task's reader or writer: (reaches, type,
# operations, C++ family of each reach, whether the stand-in holds an attribute).
CUSTOM = {
    "readAllAvailSamp": ({"reader"}, "b32", "GSR", {"reader": "tReadAllAvailSamp"}, True),
    "rawDataWidth": ({"reader", "writer"}, "u32", "G",
                     {"reader": "tRawDataWidth<tReaderObject>", "writer": "tRawDataWidth<tWriterObject>"}, False),
    "linesBytesPerChan": ({"reader", "writer"}, "u32", "G",
                          {"reader": "tLinesBytesPerChan<tReaderObject>",
                           "writer": "tLinesBytesPerChan<tWriterObject>"}, False),
    "channelCount": ({"reader", "writer"}, "u32", "G",
                     {"reader": "tChannelCount<countReadChannels>",
                      "writer": "tChannelCount<countWriteChannels>"}, False),
}

# Framework per-property functions: the types of each address.
FRAMEWORK_TYPES = {
    "task": {"f64", "i32", "b32", "u32", "u64", "str", "strlist"},
    "name": {"f64", "i32", "b32", "u32", "u64", "str", "strlist", "f64a", "i32a", "u32a", "u8a"},
    "sys": {"u32", "i32", "f64", "strlist"},
    "chan": {"str"},
    "chanString": {"str"},
}
# The arrays a name row's framework functions also set (the caller's array
# taken into a vector first).
NAME_ARRAY_SETS = {"f64a"}
# What the name of a name row names, by its group, where it is not a device:
# the stand-in answers from that object.
NAMED_OBJECTS = {"PhysicalChan": "kNamedPhysicalChannel", "Scale": "kNamedScale", "PersistedChan": "kNamedSavedChannel",
                 "PersistedScale": "kNamedSavedScale", "PersistedTask": "kNamedSavedTask"}
NS = "nVQTASKSVC100::"
WIDE = "nVQSTRING100::tCaseInsensitiveBasicString"
STATUS = "nVQSTATUS100::tStatus2& status"

# ---- The stand-in's attribute catalogues ----
ATTRIBUTE_KIND = {"f64": "kAttributeF64", "i32": "kAttributeI32", "b32": "kAttributeU32", "u32": "kAttributeU32",
                  "u64": "kAttributeU64", "str": "kAttributeString", "strlist": "kAttributeStringList",
                  "i32a": "kAttributeI32Vector", "f64a": "kAttributeF64Vector", "time": "kAttributeTime"}
# What the stand-in holds for a hand-written row, where the framework's form
# differs from the public one: sim_held -> the (reach, type) rows it serves.
# The capability masks are int32 lists folded into a mask; the channels to
# read a list of names joined into one string.
HAND_HELD = {"i32a": {("capability", "i32")}, "strlist": {("reader", "str")}}
RULE_KIND = {"scaleName": "kAttributeScaleName", "channelName": "kAttributeChannelName"}
CAPABILITY_VALUE = {"f64": "kValueF64", "i32": "kValueI32", "u32": "kValueU32", "b32": "kValueU32",
                    "f64a": "kValueF64Vector", "i32a": "kValueI32Vector", "strlist": "kValueStringVector"}
PLACEMENTS = ("*", "trigger")  # where the stand-in's configuration functions set a timing row
# The channel kinds of a channel row's carriers; "ai:<Word>" ("ci:<Word>") names the
# analog-input (counter-input) channels whose measurement (the creation function's
# name between MAPICreate and Chan) holds the word.
CHANNEL_KINDS = ("ai", "ao", "di", "do", "ci", "co")
# A list of a condition: where its entries are held, by the list's reach (the
# task's raised conditions, or every device's task-level set), and the word
# of a list that no flag row reports.
CONDITION_HOLDERS = {"framework": ("TASK", "the task"), "device": ("DEVICE", "every device of the task")}
UNFLAGGED = "unflagged"
# What of the task record answers a task row of the framework, and the types
# of the rows it answers; the uInt64 fields are also saved with the task.
RECORD_FIELDS = {"inputBufferSize": ("u32", "u64"), "outputBufferSize": ("u32", "u64"), "channelCount": ("u32",),
                 "deviceCount": ("u32",), "done": ("b32",), "channelNames": ("strlist",), "deviceNames": ("strlist",)}
RECORD_U64_FIELDS = ("inputBufferSize", "outputBufferSize")
MEASUREMENT_KINDS = ("ai", "ci")


def fail(where, message):
    raise TableError(f"{PROGRAM}: {where}: {message}")


class Property:
    """One row of a property table, checked and resolved."""

    def __init__(self, row, enums):
        self.row = row
        self.table = row.table
        self.where = f"{row.where()} ({row['name']})"
        self.name = row["name"]
        self.type = self.choice("type", TYPES)
        try:
            self.id = int(row["id"], 16)
        except ValueError:
            fail(self.where, f"identifier {row['id']!r} is not hexadecimal")
        address = row["address"]
        self.address, _, self.param = address.partition(":")
        if self.address not in ADDRESSES or (self.address == "name") != bool(self.param):
            fail(self.where, f"unknown address {address} (one of {', '.join(ADDRESSES)}, name:<parameter>)")
        self.reach = row["reach"]
        if self.reach not in REACHES[self.address]:
            fail(self.where, f"a {self.address} row is reached through {', '.join(sorted(REACHES[self.address]))}, "
                             f"not {self.reach}")
        self.observable = self.choice("class", ("-", "observable")) == "observable"
        self.retry = self.choice("retry", ("-", "u64", "i64"))
        self.rule = self.choice("rule", RULES)
        self.hand_written = row["family"] == HAND_WRITTEN
        self.custom = None if row["family"] in ("-", HAND_WRITTEN) else self.choice("family", tuple(CUSTOM))
        self.ops = row["ops"]
        if not self.ops or any(op not in OPS for op in self.ops) or len(set(self.ops)) != len(self.ops):
            fail(self.where, f"operations {self.ops!r}: a choice of G, S and R")
        self.preset = self.choice("preset", ("-", "none", "0"))
        self.null_refused = self.choice("nullBuffer", ("-", "refuse")) == "refuse"
        self.group = self.choice("group", GROUPS + (NO_GROUP,))
        self.lines = self.fixed_lines(row["line"])
        self.set_line = self.fixed_set_line(row["setLine"])
        self.resolve_value(row, enums)
        self.resolve_integer(row, enums)
        self.unit = None if row["unit"] == "-" else UNITS.get(row["unit"])
        if row["unit"] != "-" and (self.unit is None or self.type not in ("f64", "f64a")):
            fail(self.where, f"unit {row['unit']!r}: a float64 row's unit, one of {', '.join(UNITS)}")
        self.sim_default = row["sim_default"]
        self.sim_carriers = None if row["sim_carriers"] == "-" else row["sim_carriers"]
        self.sim_arg = None if row["sim_arg"] == "-" else row["sim_arg"]
        self.sim_held = self.choice("sim_held", ("-", "u64") + tuple(HAND_HELD))
        self.sim_record = self.choice("sim_record", ("-",) + tuple(RECORD_FIELDS))
        self.sim_condition = row["sim_condition"]
        self.condition_flag = None  # the flag row of a condition's list (check)
        self.family = self.resolve_family()
        self.check_value_columns()
        self.catalogue = self.resolve_catalogue()

    def choice(self, column, values):
        value = self.row[column]
        if value not in values:
            fail(self.where, f"{column} {value!r} is none of {', '.join(values)}")
        return value

    # ---- value and lines ----
    def fixed_lines(self, text):
        if text == "-":
            return None
        parts = text.split(",")
        if not all(p.isdigit() and int(p) > 0 for p in parts) or len(parts) > 2:
            fail(self.where, f"line {text!r}: -, a line number, or two joined by a comma")
        if "G" not in self.ops or self.type not in C_SCALAR:
            fail(self.where, "fixed lines are those of a scalar get's raises")
        if (len(parts) == 2) != (self.retry == "i64"):
            fail(self.where, "an int32 get with the int64 fallback gives two lines (-200604, -50175), others one")
        return tuple(int(p) for p in parts)

    def fixed_set_line(self, text):
        if text == "-":
            return None
        if not text.isdigit() or int(text) <= 0:
            fail(self.where, f"setLine {text!r}: - or a line number")
        if "S" not in self.ops or self.rule != "singleTerminal":
            fail(self.where, "a fixed set line is that of a single-terminal set's raise")
        return int(text)

    def resolve_value(self, row, enums):
        self.enum = None if row["enum"] == "-" else row["enum"]
        self.members = {}
        default = row["sim_default"]
        if self.enum:
            if self.type not in ("i32", "i32a") or self.enum not in enums:
                fail(self.where, f"unknown enumeration {self.enum}")
            self.members = dict(enums[self.enum])
            if self.type == "i32a":
                # An array's elements are numbers, each a member's value.
                values = set(self.members.values())
                for element in ([] if default == "-" else default.split()):
                    if not element.lstrip("-").isdigit() or int(element) not in values:
                        fail(self.where, f"{element} is the value of no member of {self.enum}")
                self.default_number = "0.0"
                return
            if default not in self.members:
                fail(self.where, f"{default} is no member of {self.enum}")
            self.default_number = str(self.members[default])
        else:
            self.default_number = "0.0" if default == "-" else default

    def resolve_integer(self, row, enums):
        """What an int32 row that is no enumeration holds: a plain number or a bit mask, in words."""
        self.integer = None
        if row["integer"] == "-":
            return
        kind, _, words = row["integer"].partition(":")
        if kind not in INTEGER_KINDS or not words.strip():
            fail(self.where, f"integer {row['integer']!r}: plain:<what it is> or mask:<what its bits are>")
        if self.type != "i32" or self.enum:
            fail(self.where, "only an int32 row without an enumeration is a plain integer or a bit mask")
        for name in re.findall(r"Orvel_Val_(\w+)", words):
            if not any(name == m for values in enums.values() for m, _ in values):
                fail(self.where, f"Orvel_Val_{name} is no member of any enumeration")
        self.integer = (kind, words.strip())

    def check_value_columns(self):
        if self.preset == "none" and self.type != "i32":
            fail(self.where, "only an int32 row may be marked no preset")
        if self.preset == "0" and self.retry != "i64":
            fail(self.where, "the preset 0 is that of an int32 get with the int64 fallback")
        if self.retry == "i64" and self.reach == "channel" and self.preset != "0":
            fail(self.where, "a channel int32 get with the int64 fallback presets 0")
        if self.retry == "i64" and self.reach in STREAM and self.preset != "none":
            fail(self.where, "a stream int32 get with the int64 fallback stores no preset")
        if self.null_refused and (self.type != "str" or "G" not in self.ops):
            fail(self.where, "only a string get refuses a NULL buffer")
        if self.reach == "timing" and self.sim_carriers not in PLACEMENTS:
            fail(self.where, f"a timing row's sim_carriers is * or trigger, not {self.sim_carriers}")
        if self.reach == "timing" and self.type in ARRAY and self.sim_default != "-":
            fail(self.where, "a timing array starts empty")
        self.check_default_numbers()
        if self.rule == "terminalList" and self.address != "task":
            fail(self.where, "a terminal list is task-wide")
        if self.reach == "capability" and self.sim_carriers is None:
            fail(self.where, "a capability names the devices or physical-channel kinds that carry it")
        if self.sim_held == "u64" and (self.reach not in ("channel", "reader", "writer") or self.retry != "u64"):
            fail(self.where, "the stand-in holds a uInt32 channel or stream row with the uInt64 retry as uInt64, "
                             "no other")
        if self.sim_record != "-" and (self.address != "task" or self.reach != "framework"
                                       or self.type not in RECORD_FIELDS[self.sim_record]):
            fail(self.where, f"the task record's {self.sim_record} answers a task framework row of "
                             f"{' or '.join(RECORD_FIELDS[self.sim_record])}")
        if self.sim_condition != "-" and (self.type != "strlist" or self.address != "task"
                                          or self.reach not in CONDITION_HOLDERS or self.sim_record != "-"):
            fail(self.where, f"a condition's list is a task string list of {' or '.join(CONDITION_HOLDERS)} reach")
        if self.reach == "channel" and self.sim_carriers != "*":
            for kind in (self.sim_carriers or "").split(","):
                io, _, word = kind.partition(":")
                if (io not in CHANNEL_KINDS or (word == "") != (":" not in kind)
                        or (word and io not in MEASUREMENT_KINDS)):
                    fail(self.where, f"channel kind {kind!r}: one of {', '.join(CHANNEL_KINDS)}, ai:<Word> or ci:<Word>")

    def check_default_numbers(self):
        """A default that the stand-in holds as numbers is numbers of the held type, each in its range
        (an enumeration's default is a member's name, checked with the enumeration)."""
        held = self.held_type()
        if self.enum or self.sim_default == "-" or held not in C_SCALAR and held not in ELEMENT and held != "time":
            return
        if held == "time":
            fail(self.where, f"sim_default {self.sim_default!r}: an absolute time starts as - (zero)")
        kind = ELEMENT.get(held, held)
        elements = self.sim_default.split(" ") if held in ELEMENT else [self.sim_default]
        for element in elements:
            if kind == "f64":
                fits = FLOAT_TEXT.fullmatch(element) is not None
            else:
                low, high = INTEGER_RANGE[kind]
                fits = re.fullmatch(r"-?\d+", element) is not None and low <= int(element) <= high
            if not fits:
                low, high = INTEGER_RANGE.get(kind, (None, None))
                what = {"f64": "a float64", "b32": "0 or 1"}.get(kind, f"an integer from {low} to {high}")
                each = ", each element" if held in ELEMENT else ""
                fail(self.where, f"sim_default {self.sim_default!r}: {what}{each} ({element!r} is not)")

    # ---- family ----
    def resolve_family(self):
        """The C++ family of the accessor (source/accessors/propertyAccessors.h)."""
        if self.hand_written:
            return self.hand_written_family()
        if self.type == "time":
            fail(self.where, "an absolute time's accessors are hand-written (family handWritten)")
        if self.custom:
            reaches, type_, ops, families, _ = CUSTOM[self.custom]
            if self.reach not in reaches or self.type != type_ or any(op not in ops for op in self.ops):
                fail(self.where, f"the {self.custom} family is a {type_} row of {'/'.join(sorted(reaches))} "
                                 f"with operations {ops}")
            if self.observable or self.retry != "-" or self.rule != "plain":
                fail(self.where, f"the {self.custom} family takes no class, retry or rule")
            return families[self.reach]
        if self.reach == "framework":
            return self.framework_family()
        single = self.rule == "singleTerminal"
        key = (self.reach, self.observable, "plain" if single else self.rule, self.retry, self.type)
        family = FAMILIES.get(key)
        if family is None or (single and self.type != "str"):
            fail(self.where, f"no family for a {self.type} row reached through {self.reach}"
                             f"{' (observable)' if self.observable else ''}, rule {self.rule}, retry {self.retry}")
        ops = FAMILY_OPS.get(family, "GSR")
        if self.reach == "capability" and self.type not in CAPABILITY_SETTABLE:
            ops = "G"
        if any(op not in ops for op in self.ops):
            fail(self.where, f"{family} has the operations {ops} only")
        return f"tSingleTerminal<{family}>" if single else family

    def hand_written_family(self):
        """A hand-written accessor has no family; its columns say only what its
        declaration, its dispatch record and the stand-in take."""
        if self.observable or self.retry != "-" or self.rule != "plain" or self.preset != "-" or self.null_refused:
            fail(self.where, "a hand-written accessor takes no class, retry, rule, preset or nullBuffer")
        if self.lines or self.set_line:
            fail(self.where, "a hand-written accessor keeps its raise lines in its body")
        held = HAND_HELD.get(self.sim_held)
        if self.sim_held != "-" and (held is None or (self.reach, self.type) not in held):
            fail(self.where, f"sim_held {self.sim_held} is the stand-in's form of "
                             f"{' or '.join(f'a {t} row of {r}' for r, t in HAND_HELD.get(self.sim_held, ()))}")
        return None

    def framework_family(self):
        if self.type not in FRAMEWORK_TYPES[self.address]:
            fail(self.where, f"no framework function of a {self.address} row takes {self.type}")
        if self.observable or self.rule not in ("plain", "singleTerminal"):
            fail(self.where, "a framework row takes no class; its rule is plain or singleTerminal")
        if self.retry == "i64" or (self.retry == "u64" and (self.type != "u32" or self.address != "task")):
            fail(self.where, "the framework's uInt64 form is that of a task's uInt32 row")
        if self.rule == "singleTerminal" and (self.address != "chan" or "S" not in self.ops):
            fail(self.where, "a single-terminal framework row is a channel string set")
        if self.type in ARRAY and self.ops != "G" and not (self.type in NAME_ARRAY_SETS and self.address == "name"
                                                           and self.ops == "GS"):
            fail(self.where, "a framework array is got only (a name's float64 array is got and set)")
        if self.address == "sys" and self.ops != "G":
            fail(self.where, "a system row is got only")
        if self.address == "chanString" and self.ops != "G":
            fail(self.where, "a framework row of the channel string itself is got only")
        if self.address == "chan" and self.rule != "singleTerminal":
            fail(self.where, "a framework row of a channel list has the single-terminal set")
        if self.address in ("chan", "chanString"):
            fns = ", ".join(f"{NS}{OPS[op].lower()}{self.hex()}" for op in self.ops)
            family = f"tChanFramework<{fns}>"
            return f"tSingleTerminal<{family}>" if self.rule == "singleTerminal" else family
        if self.address == "sys":
            return f"tSystemFramework<{NS}get{self.hex()}>"
        fns = [f"{NS}{OPS[op].lower()}{self.hex()}" if op in self.ops else "nullptr" for op in "GSR"]
        while fns[-1] == "nullptr":
            fns.pop()
        base = "tFramework64" if self.retry == "u64" else "tFrameworkBool" if self.type == "b32" else "tFramework"
        return f"{base}<{', '.join(fns)}>"

    # ---- the stand-in ----
    def resolve_catalogue(self):
        """Which stand-in catalogue holds the row: channel, timing, line,
        device, reader, writer, capability, framework, or None."""
        if self.hand_written:
            # The stand-in holds what the body reads: an absolute time on the
            # timing objects, or the sim_held form of the row.
            if self.type == "time" and self.reach == "timing":
                return "timing"
            if self.reach == "capability":
                return "capability"
            return self.reach if self.sim_held != "-" else None
        if self.custom:
            return self.reach if CUSTOM[self.custom][4] else None
        if self.reach == "channel":
            return "channel"
        return self.reach

    def held_type(self):
        """The type the stand-in holds the row's value in."""
        return self.sim_held if self.sim_held in HAND_HELD else self.type

    def attribute_kind(self):
        if self.sim_held == "u64":
            return "kAttributeU64"
        if self.sim_held in HAND_HELD:
            return ATTRIBUTE_KIND[self.sim_held]
        return RULE_KIND.get(self.rule) or ("kAttributeI64" if self.retry == "i64" else ATTRIBUTE_KIND[self.type])

    # ---- C shapes ----
    def hex(self):
        return f"{self.id:X}"

    def lead_params(self):
        lead = ADDRESSES[self.address]
        return [f"const char {self.param}[]"] if lead is None else lead

    def value_params(self, op):
        t = self.type
        if op == "R":
            return []
        if t in C_SCALAR:
            return [f"{C_SCALAR[t]}* data" if op == "G" else f"{C_SCALAR[t]} data"]
        if t == "time":
            return [f"{TIME}* data" if op == "G" else f"{TIME} data"]
        if t in ("str", "strlist"):
            return ["char data[]", "uInt32 bufferSize"] if op == "G" else ["const char* data"]
        element = ARRAY[t][0]
        return [f"{element} data[]" if op == "G" else f"const {element} data[]", "uInt32 arraySizeInElements"]

    def c_decl(self, op, export, twin=False):
        params = (["TaskHandle taskHandle"] if twin else self.lead_params()) + self.value_params(op)
        return f"int32 {export}({', '.join(params) or 'void'})"

    def exports(self):
        suffix = "Ex" if self.address == "devs" else ""
        return [(op, f"Orvel{OPS[op]}{self.name}{suffix}") for op in self.ops]

    def twins(self):
        """A devs row's exports without the suffix: (op, export, the Ex export it forwards to)."""
        if self.address != "devs":
            return []
        return [(op, export[:-2], export) for op, export in self.exports()]

    def address_args(self):
        """The address type and the export's arguments that make it."""
        if self.address == "chanString":
            return "tChannelStringAddress", ["taskHandle", "channel"]
        if self.address == "chan":
            return "tChannelAddress", ["taskHandle", "channel"]
        if self.address == "task":
            return ("tTimingAddress" if self.reach == "timing" else "tTaskAddress"), ["taskHandle"]
        if self.address == "devs":
            return "tDeviceListAddress", ["taskHandle", "deviceNames"]
        if self.address == "lines":
            return "tLineListAddress", ["taskHandle", "lines"]
        if self.address == "sys":
            return "tSystemAddress", []
        return "tNameAddress", [f'"{self.param}"', self.param]

    def site(self, op, export, line):
        """The constant of an export: name, identifier and raise lines."""
        lines = self.lines if op == "G" and self.lines else (self.set_line,) if op == "S" and self.set_line else (line,)
        return f'{{"{export}", 0x{self.hex()}, {", ".join(str(n) for n in lines)}}}'

    def body(self, op):
        """The shape call of an export: its site kSite, its value arguments, its address arguments."""
        (a, where), fam, t = self.address_args(), self.family, self.type

        def call(shape, targs, values):
            return f"{shape}<{', '.join(targs)}>({', '.join(['kSite'] + values + where)})"

        if op == "R":
            return call("resetAccessor", [fam, a], [])
        if t in C_SCALAR:
            # The scalar shapes take the export's arguments in its order and the site last.
            targs = [KIND[t], fam, a]
            if op == "G":
                targs += {"-": [], "none": ["tPreset::none"], "0": ["tPreset::zero"]}[self.preset]
            return f"{'scalarGet' if op == 'G' else 'scalarSet'}<{', '.join(targs)}>({', '.join(where + ['data', '&kSite'])})"
        if t == "str" or self.rule == "terminalList":
            get = "checkedStringGet" if self.null_refused else "stringGet"
            return (call(get, [fam, a], ["data", "bufferSize"]) if op == "G"
                    else call("stringSet", [fam, a], ["data"]))
        if t == "strlist":
            return call("stringListGet", [fam, a], ["data", "bufferSize"])
        kind = ARRAY[t][1]
        return call("arrayGet" if op == "G" else "arraySet", [kind, fam, a], ["data", "arraySizeInElements"])

    # ---- framework per-property functions ----
    def fw_value_type(self):
        if self.retry == "u64":
            return "uInt64"
        if self.type in ARRAY:
            return f"nVQSTRING100::tVector<{ARRAY[self.type][0]}>"
        if self.type == "strlist":
            return "nVQSTRING100::tWideStringVector"
        return {"f64": "float64", "i32": "int32", "b32": "uInt32", "u32": "uInt32", "u64": "uInt64",
                "str": WIDE}[self.type]

    def fw_functions(self):
        """(op, function, signature, leading argument, kind) of each framework function of a row."""
        t = self.fw_value_type()
        kind = "kFwString" if t == WIDE or self.type == "strlist" else "kFwVector" if self.type in ARRAY else "kFwNumber"
        target = {"task": "tTask* task", "sys": None}.get(self.address, f"const {WIDE}& name")
        arg = {"task": "task", "sys": None}.get(self.address, "name")
        if self.address == "chanString":
            target, arg, kind = f"tTask* task, const {WIDE}& channel", "task, channel", "kFwChannel"
        if self.address == "chan":
            target, arg, kind = "tTask* task, const nVQSTRING100::tWideStringList& channels", "task, channels", "kFwChannel"
        setter = f"const {t}& value" if t == WIDE or self.type in ARRAY else f"{t} value"
        out = []
        for op in self.ops:
            fn = f"{OPS[op].lower()}{self.hex()}"
            lead = f"{target}, " if target else ""
            value = {"G": f"{t}& value, ", "S": f"{setter}, ", "R": ""}[op]
            out.append((op, fn, f"void {fn}({lead}{value}{STATUS})", arg, kind))
        return out


def check(rows):
    """Checks across rows: names unique; an identifier unique within its
    generic group and within each stand-in catalogue, with one type wherever
    it appears; the relations between rows (a condition's list and its flag,
    what of the task record answers a row) name rows that can hold them."""
    names, types, in_group, in_catalogue, records, flags = {}, {}, {}, {}, {}, {}
    for r in rows:
        if r.name in names:
            fail(r.where, f"{r.name} appears twice (also {names[r.name].where})")
        names[r.name] = r
        other = types.setdefault(r.id, r)
        if other.type != r.type:
            fail(r.where, f"identifier 0x{r.hex()} has types {other.type} ({other.name}) and {r.type} ({r.name})")
        other = in_group.setdefault((r.group, r.id), r) if r.group != NO_GROUP else r
        if other is not r:
            fail(r.where, f"identifier 0x{r.hex()} appears twice in the group {r.group} ({other.name}, {r.name})")
        if r.catalogue:
            other = in_catalogue.setdefault((r.catalogue, r.id), r)
            if other is not r:
                fail(r.where, f"identifier 0x{r.hex()} appears twice in the stand-in's {r.catalogue} attributes "
                              f"({other.name}, {r.name})")
        if r.sim_record != "-":
            other = records.setdefault(r.sim_record, r)
            if other is not r:
                fail(r.where, f"the task record's {r.sim_record} answers {other.name} already")
    for r in rows:
        if r.sim_condition in ("-", UNFLAGGED):
            continue
        flag = names.get(r.sim_condition)
        if flag is None:
            fail(r.where, f"sim_condition names no row {r.sim_condition} (the b32 row that flags the list, "
                          f"or {UNFLAGGED})")
        if flag.type != "b32" or flag.address != "task" or flag.reach != r.reach or flag.sim_record != "-":
            fail(r.where, f"the flag {flag.name} of a condition's list is a task b32 row of its reach, {r.reach}")
        other = flags.setdefault(flag.name, r)
        if other is not r:
            fail(r.where, f"the flag {flag.name} flags {other.name} already")
        r.condition_flag = flag


def expand_inputs(rows):
    """The rows of a table with its suffix rows expanded. A suffix row names
    one property of each of its inputs (input + suffix), with the identifier
    of that input's property in the same place of its id list. A table gives
    the suffix rows of one set of inputs in one run, which stands in its place
    for its properties in export order: every suffix of the first input, then
    every suffix of the second, and so on."""
    out, runs, i = [], set(), 0
    while i < len(rows):
        inputs = rows[i]["inputs"]
        if inputs == "-":
            out.append(rows[i])
            i += 1
            continue
        j = i
        while j < len(rows) and rows[j]["inputs"] == inputs:
            j += 1
        if inputs in runs:
            fail(rows[i].where(), f"the suffix rows of {inputs} stand in more than one run")
        runs.add(inputs)
        names = inputs.split(",")
        if "" in names or len(set(names)) != len(names):
            fail(rows[i].where(), f"inputs {inputs!r}: names, each once, \",\"-separated")
        for row in rows[i:j]:
            if len(row["id"].split(",")) != len(names):
                fail(row.where(), f"suffix {row['name']}: {len(names)} inputs and {row['id']!r} as identifiers")
        for n, name in enumerate(names):
            for row in rows[i:j]:
                cells = dict(row.cells, name=name + row["name"], id=row["id"].split(",")[n], inputs="-")
                out.append(TableRow(row.table, row.line, cells))
        i = j
    return out


def read_model(enums_path, tables):
    """Every row of the tables, resolved and checked, in table order."""
    enums, _ = read_enums(enums_path, PROGRAM)
    rows = []
    for table in tables:
        rows += [Property(row, enums) for row in expand_inputs(read_table(table, PROPERTY_SCHEMA, PROGRAM))]
    check(rows)
    return rows


def table_name(r):
    return os.path.splitext(r.table)[0]
