#!/usr/bin/env python3
"""The library's layers and names: each layer folder of source/ includes only
headers of its own folder and of the layers below it, exports are defined
only in the export layers, and every status code the library names is named
once, in statusCodes.h (or, for the codes callers test for, the public
header)."""
import glob
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The library's layers, lowest first; a layer sees the layers before it. The
# exports and calibration stand side by side: neither sees the other.
LAYERS = [("frame",), ("attributes",), ("accessors",), ("exports", "calibration"), ("package/windows",)]
EXPORT_LAYERS = ("exports", "calibration")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
EXTERN_C = re.compile(r'^[ \t]*extern[ \t]+"C"', re.M)
# The C++ functions exported by their decorated names: nVQCBIND100::<name>.
DECORATED = re.compile(r"^_ZN11nVQCBIND100(\d+)(\w+)$")
CODE_NAME = re.compile(r"\b(?:constexpr|const)\s+int32\s+(k(?:Error|Warning)\w*)\s*=\s*([^;]+);")


def folder_path(folder):
    return os.path.join(ROOT, folder if folder.startswith("package") else os.path.join("source", folder))


def rank(folder):
    return next(i for i, layer in enumerate(LAYERS) if folder in layer)


def files(folder):
    path = folder_path(folder)
    return sorted(os.path.join(path, n) for n in os.listdir(path) if n.endswith((".cpp", ".h")))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def line_of(text, index):
    return text.count("\n", 0, index) + 1


class Layers(unittest.TestCase):
    def test_a_layer_includes_only_its_own_headers_and_those_below(self):
        owner = {}
        for layer in LAYERS:
            for folder in layer:
                for path in files(folder):
                    owner[os.path.basename(path)] = folder
        upward = []
        for layer in LAYERS:
            for folder in layer:
                for path in files(folder):
                    text = read(path)
                    for m in INCLUDE.finditer(text):
                        target = owner.get(m.group(1))
                        if target and target != folder and rank(target) >= rank(folder):
                            where = f"{os.path.relpath(path, ROOT)}:{line_of(text, m.start())}"
                            upward.append(f"{where} includes {m.group(1)} of {target}")
        self.assertEqual(upward, [])

    def test_exports_are_defined_in_the_export_layers_only(self):
        """No extern "C" function and no function exported by its decorated
        name below the export layers (the package's entry point is no export)."""
        cpp = []
        for line in read(os.path.join(ROOT, "codegen", "version.exports")).split("\n"):
            m = DECORATED.match(line.split("#")[0].strip())
            if m:
                cpp.append(m.group(2)[:int(m.group(1))])
        self.assertEqual(len(cpp), 3)
        definition = re.compile(r"^[\w:<>&* ]*\b(" + "|".join(cpp) + r")\s*\([^;{]*\)\s*\{", re.M)
        outside = []
        for layer in LAYERS[:-1]:
            for folder in layer:
                if folder in EXPORT_LAYERS:
                    continue
                for path in files(folder):
                    text = read(path)
                    for m in list(EXTERN_C.finditer(text)) + list(definition.finditer(text)):
                        outside.append(f"{os.path.relpath(path, ROOT)}:{line_of(text, m.start())}")
        self.assertEqual(outside, [])


# The files whose every raise passes its own line (__LINE__): the system fixes
# no line of theirs (statusCodes.h, "Raise sites").
OWN_LINES = ("source/frame/frame.cpp", "source/exports/cread.cpp", "source/exports/cwrite.cpp",
             "source/exports/tWaveformAttributesCallback.cpp", "source/calibration/ccalibration.cpp",
             "source/calibration/ccalibrationmodules.cpp", "source/calibration/ccalibrationdates.cpp")
RAISE = re.compile(r"\braise(?:WithReportItems)?\(([^;]*?)\);", re.S)


class StatusCodes(unittest.TestCase):
    def test_the_files_of_own_lines_raise_at_the_line_they_stand_on(self):
        fixed = []
        for name in OWN_LINES:
            text = read(os.path.join(ROOT, name))
            raises = list(RAISE.finditer(text))
            self.assertTrue(raises, name)
            for m in raises:
                arguments = [a.strip() for a in m.group(1).split(",")]
                if len(arguments) < 4 or arguments[3] != "__LINE__":
                    fixed.append(f"{name}:{line_of(text, m.start())}")
        self.assertEqual(fixed, [])

    def test_every_code_is_named_once_in_the_table_of_codes(self):
        codes = os.path.join(ROOT, "source", "frame", "statusCodes.h")
        names, elsewhere = {}, []
        for m in CODE_NAME.finditer(read(codes)):
            names.setdefault(m.group(2).strip(), []).append(m.group(1))
        self.assertEqual({value: n for value, n in names.items() if len(n) > 1}, {})
        self.assertGreater(len(names), 40)
        for layer in LAYERS:
            for folder in layer:
                for path in files(folder):
                    if path == codes:
                        continue
                    text = read(path)
                    for m in CODE_NAME.finditer(text):
                        elsewhere.append(f"{os.path.relpath(path, ROOT)}:{line_of(text, m.start())} {m.group(1)}")
        self.assertEqual(elsewhere, [])


# ---- The fixed raise sites ----
# codegen/raisesites.tsv lists every raise whose file, line and code the system
# fixes; the library raises each through nRaiseSite::k<site> and writes no such
# line itself. A line reaches a raise in one of these forms only: __LINE__,
# the parameter line of a function that takes one, or a member that carries a
# line given elsewhere: a site's (.line), a status's (getLine()), or one of the
# members below, which hold the lines that rows of another generator's table
# give (the rules). A raise of the code alone passes "" and 0.
sys.path.insert(0, os.path.join(ROOT, "codegen"))
from gen_raise_sites import read_sites  # noqa: E402

RAISE_SITES = os.path.join(ROOT, "codegen", "raisesites.tsv")
LIBRARY_FOLDERS = ("source", os.path.join("package", "windows"))
LINE_NAME = r"(?:k[Ll]ine\w*|\w*[Ll]ines?)"
INTEGER_LINE = re.compile(r"\b(?:uInt32|int32|uInt64|int64|unsigned(?:\s+int)?|int|size_t|uint32_t)\s+(?:const\s+)?"
                          r"(" + LINE_NAME + r")\b")
NAMED_LINE = re.compile(r"\bk[Ll]ine\w*\s*=")
# The members that hold lines given elsewhere: the C status record's field, an
# accessor's lines (property rows), a creator's refresh lines (creator rows).
LINE_MEMBERS = {("source/frame/cstatusrecord.h", "line"), ("source/accessors/accessorValueKinds.h", "line"),
                ("source/accessors/accessorValueKinds.h", "outOfRangeLine"),
                ("source/exports/ccreatechannel.h", "refreshLines")}
LINE_FORM = r"(?:__LINE__|line|.+(?:\.|->)(?:line|outOfRangeLine|rangeLine\(\)|refreshLines\[[01]\]|getLine\(\)))"
# A line, or (where status and C record are bridged) the line of what one
# holds, else 0: no source at all.
LINE_ARGUMENT = re.compile(LINE_FORM + r"|.+\?\s*" + LINE_FORM + r"\s*:\s*0", re.S)
# The status library's raise, which the library calls with a line.
PLATFORM_LINE_TAKERS = {"_allocateImplementationObject": (3, {5})}
SITE_USE = re.compile(r"\bnRaiseSite::k(\w+)")
SITE_BUILT = re.compile(r"\btRaise(?:Site|Rule)\s*\{|\btRaise(?:Site|Rule)\s+\w+\s*[={(\[]")


def library_sources():
    """Every library source: path relative to ROOT, text without comments
    (strings kept, line ends kept, macro continuations joined)."""
    found = []
    for folder in LIBRARY_FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    found.append((os.path.relpath(path, ROOT).replace(os.sep, "/"), without_comments(read(path))))
    return sorted(found)


def without_comments(text):
    def blank(m):
        return m.group(0) if m.group(0)[0] in "\"'" else re.sub(r"[^\n]", " ", m.group(0))
    text = re.sub(r'"(?:\\.|[^"\\\n])*"' + r"|'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*.*?\*/", blank, text, flags=re.S)
    return text.replace("\\\n", " \n")


def enclosing_call(text, index):
    """(function name, argument index, index of the "(") when index stands in
    the parentheses of a parameter list or call, else None."""
    depth, commas = 0, 0
    for i in range(index - 1, -1, -1):
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                if c != "(":
                    return None
                m = re.search(r"(\w+)\s*$", text[:i])
                return (m.group(1), commas, i) if m else None
            depth -= 1
        elif c == ";" and depth == 0:
            return None
        elif c == "," and depth == 0:
            commas += 1
    return None


def call_arguments(text, open_paren):
    """The arguments of the call whose "(" stands at open_paren."""
    args, depth, start = [], 0, open_paren + 1
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i].strip())
                return [a for a in args if a]
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
    return args


class RaiseSites(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = library_sources()
        cls.sites = {s.name: s for s in read_sites(RAISE_SITES, os.path.join(ROOT, "source", "frame", "statusCodes.h"),
                                                   ROOT)}

    def line_takers(self):
        """The functions that take a line, by name: the argument index of it
        and the numbers of arguments its declaration takes (overloads without
        a line take others). Fails on every other integer named as a line."""
        takers, named = {}, []
        for path, text in self.sources:
            for m in NAMED_LINE.finditer(text):
                named.append(f"{path}:{line_of(text, m.start())} {m.group(0).split('=')[0].strip()}")
            for m in INTEGER_LINE.finditer(text):
                if re.match(r"\s*\(", text[m.end():]):
                    continue  # a function: what it returns reaches a raise through the forms above
                call = enclosing_call(text, m.start())
                if call:
                    params = call_arguments(text, call[2])
                    defaults = sum(1 for p in params if "=" in p)
                    counts = set(range(len(params) - defaults, len(params) + 1))
                    taker = takers.setdefault(call[0], (set(), set()))
                    taker[0].add(call[1])
                    taker[1].update(counts)
                elif (path, m.group(1)) not in LINE_MEMBERS:
                    named.append(f"{path}:{line_of(text, m.start())} {m.group(1)}")
        self.assertEqual(sorted(set(named)), [], "lines held by the library itself")
        several = {name: sorted(i) for name, (i, _) in takers.items() if len(i) > 1}
        self.assertEqual(several, {}, "a function that takes its line at more than one position")
        found = {name: (next(iter(i)), counts) for name, (i, counts) in takers.items()}
        found.update(PLATFORM_LINE_TAKERS)
        return found

    def test_every_line_the_library_passes_is_its_own_or_a_site(self):
        takers = self.line_takers()
        for name in ("raise", "raiseWithReportItems", "raiseWithPropertyId", "setCStatusRecord", "isSingleTerminal"):
            self.assertIn(name, takers)
        fixed = []
        for path, text in self.sources:
            for name, (index, counts) in takers.items():
                for m in re.finditer(r"\b" + re.escape(name) + r"\s*\(", text):
                    args = call_arguments(text, m.end() - 1)
                    if len(args) not in counts or INTEGER_LINE.match(args[index]):
                        continue  # another overload, or the declaration itself
                    if args[index] == "0" and args.count('""') >= 1:
                        continue  # the code alone: no component, file or line
                    if not LINE_ARGUMENT.fullmatch(args[index]):
                        fixed.append(f"{path}:{line_of(text, m.start())} {name}(... {args[index]} ...)")
        self.assertEqual(fixed, [], "a line written in the library; name it in codegen/raisesites.tsv")

    def test_only_the_table_makes_sites(self):
        built = [f"{path}:{line_of(text, m.start())}" for path, text in self.sources for m in SITE_BUILT.finditer(text)]
        self.assertEqual(built, [])

    def test_the_table_and_the_library_name_the_same_sites(self):
        used, unknown = {}, []
        for path, text in self.sources:
            for m in SITE_USE.finditer(text):
                used.setdefault(m.group(1), set()).add(path)
                site = self.sites.get(m.group(1))
                if site is None or path not in site.raised:
                    unknown.append(f"{path}:{line_of(text, m.start())} {m.group(1)}")
        self.assertEqual(unknown, [], "named in the library but not a row raised there")
        unraised = [f"{s.where} {name} in {path}" for name, s in self.sites.items() for path in s.raised
                    if path not in used.get(name, ())]
        self.assertEqual(unraised, [], "a row that its file does not raise")
        self.assertGreater(len(self.sites), 150)


# Numbers of four hex digits that are a property row's identifier by chance, or ranges of
# identifiers that the system fixes (73 of whose 228 identifiers are no row).
NOT_ROW_NAMES = {
    "platform/vqframeu/devices/devices.cpp": "the product numbers of the simulated devices",
    "source/attributes/timingAttributes.cpp": "the ranges of identifiers that read the trigger-master timing objects",
}


class AttributeIdentifiers(unittest.TestCase):
    """The library and the stand-ins name a property row's identifier by its
    generated name (nVQATTRID::k<Row>), never by a number of their own."""

    def test_no_source_writes_a_rows_identifier_as_a_number(self):
        sys.dont_write_bytecode = True  # nothing written into the source tree
        sys.path.insert(0, os.path.join(ROOT, "codegen"))
        import propertymodel
        tables = sorted(glob.glob(os.path.join(ROOT, "codegen", "properties", "*.tsv")))
        names = {r.id: r.name for r in propertymodel.read_model(
            os.path.join(ROOT, "codegen", "channels", "enums.tsv"), tables)}
        self.assertGreater(len(names), 1000)
        found = []
        for top in ("source", os.path.join("package", "windows"), "platform"):
            for folder, _, files_ in os.walk(os.path.join(ROOT, top)):
                for name in sorted(files_):
                    path = os.path.join(folder, name)
                    relative = os.path.relpath(path, ROOT).replace(os.sep, "/")
                    if not name.endswith((".cpp", ".h")) or relative in NOT_ROW_NAMES:
                        continue
                    text = without_comments(read(path))
                    for m in re.finditer(r"\b0x([0-9A-Fa-f]{4})\b", text):
                        if int(m.group(1), 16) in names:
                            found.append(f"{relative}:{line_of(text, m.start())} {m.group(0)} "
                                         f"(nVQATTRID::k{names[int(m.group(1), 16)]})")
        self.assertEqual(found, [])


class RefusalIndex(unittest.TestCase):
    """platform/vqframeu/devices/refusals.md lists, for every failure code the
    stand-in framework raises, each file whose code names it."""

    def test_the_index_lists_every_code_where_the_stand_in_names_it(self):
        base = os.path.join(ROOT, "platform", "vqframeu")
        named = set()
        for folder, _, names in os.walk(base):
            for name in names:
                if name.endswith(".cpp"):
                    path = os.path.join(folder, name)
                    for m in re.finditer(r"\bkVQFrameError(\w+)", read(path)):
                        named.add((m.group(1), os.path.relpath(path, base).replace(os.sep, "/")))
        listed = set()
        for m in re.finditer(r"^\| -?\d+ \| (\w+) \| (.*) \|$", read(os.path.join(base, "devices", "refusals.md")), re.M):
            listed |= {(m.group(1), f) for f in re.findall(r"`([^`]+)`", m.group(2))}
        self.assertGreater(len(named), 100)
        self.assertEqual(sorted(named - listed), [], "named in the sources but not in the index")
        self.assertEqual(sorted(listed - named), [], "in the index but no longer named in the sources")


class GeneratorRules(unittest.TestCase):
    """Each generator runs in one target of the build tree (VQ_BUILD_TREE). A
    target that reads another generator's outputs without waiting for its
    target gets a copy of that generator's rule; a parallel build then runs
    the generator twice at once, and one run rewrites headers a compile has
    already read, so the next build recompiles and relinks."""

    def test_every_generator_runs_in_one_target(self):
        tree = os.environ.get("VQ_BUILD_TREE")
        self.assertTrue(tree and os.path.isdir(tree), "VQ_BUILD_TREE names no build tree")
        runs = {}
        for folder, _, names in os.walk(tree):
            if "build.make" in names and folder.endswith(".dir"):
                for script in set(re.findall(r"codegen/(gen_\w+\.py)", read(os.path.join(folder, "build.make")))):
                    runs.setdefault(script, []).append(os.path.basename(folder)[:-len(".dir")])
        self.assertGreater(len(runs), 8)
        self.assertEqual({script: sorted(t) for script, t in runs.items() if len(t) > 1}, {})


if __name__ == "__main__":
    unittest.main()
