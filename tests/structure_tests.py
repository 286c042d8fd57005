#!/usr/bin/env python3
"""The library's layers and names: each layer folder of source/ includes only
headers of its own folder and of the layers below it, exports are defined
only in the export layers, and every status code the library names is named
once, in statusCodes.h (or, for the codes callers test for, the public
header)."""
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
