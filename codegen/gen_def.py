#!/usr/bin/env python3
"""Writes the export definition file of vqcbindu.dll from its public headers:
every function declared on a line with ORVEL_API is exported by name, and a
declaration marked "alias of <function>" as a further name of that function.
Inputs ending in .exports list further names (decorated C++ names), one a line."""
import re
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genutil import write_if_changed  # noqa: E402

DECL = re.compile(r"\bORVEL_API\b[^(]*?\b((?:__)?Orvel\w+)\s*\(")
ALIAS = re.compile(r"/\*\s*alias of (Orvel\w+)\s*\*/")


def main(argv):
    *headers, out = argv[1:]
    names = []
    seen = set()
    for header in headers:
        listed = header.endswith(".exports")
        with open(header, encoding="utf-8") as f:
            for line in f:
                if listed:
                    line = line.split("#", 1)[0].strip()
                    name = line or None
                else:
                    m = DECL.search(line)
                    name = m.group(1) if m else None
                    alias = ALIAS.search(line) if m else None
                    if alias:
                        name = f"{name}={alias.group(1)}"
                if name and name not in seen:
                    seen.add(name)
                    names.append(name)
    text = "LIBRARY vqcbindu.dll\nEXPORTS\n" + "".join(f"    {n}\n" for n in names)
    write_if_changed(out, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
