"""Shared by the generators: the writer of outputs, the table reader and the
enumeration table."""
import os
import re


def write_if_changed(path, text):
    """Writes text to path unless the file already holds it, so that an
    unchanged output keeps its time stamp and nothing is rebuilt for it."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def c_string(text):
    """A C string literal of text."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class TableError(SystemExit):
    pass


class Column:
    """A column of a table kind: required, or optional with the value that a
    table without the column (or a row with "-" where a table setting gives
    the value) takes."""

    def __init__(self, name, default=None, setting=False):
        self.name = name
        self.default = default
        self.setting = setting  # a table may give the value for all its rows ("@name value")


class Schema:
    """The columns of one kind of table, by name; a table names its columns in
    its header line, in any order, and may leave out the optional ones."""

    def __init__(self, kind, columns):
        self.kind = kind
        self.columns = {c.name: c for c in columns}


class TableRow:
    """One row: its cells by column name, and where it stands."""

    def __init__(self, table, line, cells):
        self.table = table
        self.line = line
        self.cells = cells

    def __getitem__(self, column):
        return self.cells[column]

    def where(self):
        return f"{self.table}:{self.line}"


def read_table(path, schema, program):
    """The rows of a tab-separated table read by its header line. Lines that
    start with # are comments; lines before the header that start with @ give
    a table setting ("@group<TAB>Read"). Unknown columns or settings, missing
    required columns and rows of the wrong width are refused, naming the
    table and line."""
    table = os.path.basename(path)

    def fail(line, message):
        raise TableError(f"{program}: {table}:{line}: {message}")

    settings, header, rows = {}, None, []
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            text = text.rstrip("\n")
            if not text.strip() or text.startswith("#"):
                continue
            cells = text.split("\t")
            if header is None and text.startswith("@"):
                key = cells[0][1:]
                column = schema.columns.get(key)
                if column is None or not column.setting or len(cells) != 2:
                    fail(number, f"unknown table setting {text!r}")
                settings[key] = cells[1]
                continue
            if header is None:
                header = cells
                unknown = [c for c in header if c not in schema.columns]
                if unknown:
                    fail(number, f"unknown column {', '.join(unknown)} of a {schema.kind} table")
                if len(set(header)) != len(header):
                    fail(number, "a column appears twice")
                missing = [c.name for c in schema.columns.values()
                           if c.default is None and c.name not in header and c.name not in settings]
                if missing:
                    fail(number, f"no column {', '.join(missing)}")
                continue
            if len(cells) != len(header):
                fail(number, f"{len(cells)} cells under a header of {len(header)} columns")
            values = dict(zip(header, cells))
            for c in schema.columns.values():
                if c.name not in values:
                    values[c.name] = settings.get(c.name, c.default)
                elif c.setting and values[c.name] == "-":
                    if c.name not in settings:
                        fail(number, f"no value in column {c.name} and no table setting @{c.name}")
                    values[c.name] = settings[c.name]
                if not values[c.name]:
                    fail(number, f"no value in column {c.name}")
            rows.append(TableRow(table, number, values))
    if header is None:
        fail(1, "no header")
    return rows


def read_enums(path, program="generator"):
    """codegen/channels/enums.tsv: enumeration name -> [(member, value)] in
    table order, and member -> value over all enumerations. A member has one
    value wherever it appears, and no two members share a value."""
    schema = Schema("enumeration", [Column("type"), Column("members")])
    enums, members = {}, {}
    for row in read_table(path, schema, program):
        values = []
        if row["type"] in enums:
            raise TableError(f"{program}: {row.where()} ({row['type']}): the enumeration appears twice")
        for item in row["members"].split():
            name, _, value = item.partition("=")
            if not re.fullmatch(r"[A-Za-z0-9_]+", name) or not re.fullmatch(r"-?\d+", value):
                raise TableError(f"{program}: {row.where()} ({row['type']}): member {item!r} is not Member=value")
            value = int(value)
            if members.setdefault(name, value) != value:
                raise TableError(f"{program}: {row.where()} ({row['type']}): member {name} has two values")
            values.append((name, value))
        enums[row["type"]] = values
    seen = {}
    for name, value in members.items():
        if value in seen:
            raise TableError(f"{program}: members {seen[value]} and {name} share the value {value}")
        seen[value] = name
    return enums, members
