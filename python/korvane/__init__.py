"""Paradox and dBase / FoxPro / Clipper tables, read by Korvane's own readers.

    import korvane
    with korvane.open("orders.dbf") as table:
        print(table.fields, len(table))
        for record in table:          # tuples of Python values
            ...
    frame = korvane.read("biolife.db")  # a pandas DataFrame
    korvane.convert(["archive/"], "out/", "csv", jobs=0)
    korvane.check("orders.dbf")          # is the table whole?

Reading is done in C++ with the GIL released while a batch of records is read, so threads
can read tables at once.
"""

from collections import namedtuple
import json as _json
import os

import numpy as _np

from . import _korvane
from ._korvane import DbaseError, Error, ParadoxError, RequestError, TableError

__all__ = [
    "open", "read", "convert", "check", "formats", "Table", "Batch", "Column", "Field", "CodePage",
    "Error", "TableError", "ParadoxError", "DbaseError", "RequestError",
]

Field = namedtuple("Field", "name type size decimals kind field_type")
Field.__doc__ = """One field of a table.

name: as the table names it; type: the file's own type letter (dBase "C", "N", "D", "M", ...)
or Paradox type code ("A", "N", "$", "+", "@", ...); size: the bytes it takes in a record;
decimals: of a number; kind: the kind of its values in Python ("integer", "real", "decimal",
"boolean", "date", "time", "datetime", "text", "bytes"); field_type: the program's field type.
"""

CodePage = namedtuple("CodePage", "stated chosen detected used")
CodePage.__doc__ = """A table's code page: the one its header states, the one the caller chose, the one
detection found (each None when there is none) and the one its text is read in."""

Column = namedtuple("Column", "values null")
Column.__doc__ = """A column of a batch: values, a NumPy array, and null, a NumPy bool array that is
True where the record has no value (the value there is 0, NaN, NaT or None)."""

# The NumPy form of each kind of value in a batch.
_BATCH_DTYPES = {
    "integer": "int64", "real": "float64", "decimal": "float64", "boolean": "bool",
    "date": "datetime64[ms]", "datetime": "datetime64[ms]", "time": "timedelta64[ms]",
    "text": "object", "bytes": "object",
}
_PANDAS_DTYPES = {
    "integer": "Int64", "real": "float64", "decimal": "float64", "boolean": "boolean",
    "date": "datetime64[ns]", "datetime": "datetime64[ns]", "time": "object",
    "text": "string", "bytes": "object",
}
# A table of at least this many records a reader is read in stretches at once, at most so many.
_RECORDS_PER_READER = 100_000
_MOST_READERS = 8


class Batch:
    """Records of a table, column by column: batch["NAME"] is a Column (values, null)."""

    def __init__(self, start, names, columns):
        self.start = start  # the number (from 0) of the batch's first record
        self.names = list(names)
        self.columns = dict(zip(self.names, columns))
        self._length = len(columns[0].values) if columns else 0

    def __len__(self):
        return self._length

    def __getitem__(self, name):
        return self.columns[name]

    def masked(self, name):
        """The column as a numpy.ma.MaskedArray."""
        column = self.columns[name]
        return _np.ma.MaskedArray(column.values, mask=column.null)

    def __repr__(self):
        return f"<korvane.Batch of {self._length} records from record {self.start}>"


class Table:
    """A table opened with korvane.open(); also a context manager."""

    def __init__(self, native):
        self._native = native
        self.path = native.path
        self.kind = native.kind          # "paradox" or "dbase"
        self.version = native.version    # "Paradox 7.0", "dBase III", "FoxPro", ...
        facts = native.codepage
        self.codepage = CodePage(facts["stated"], facts["chosen"], facts["detected"], facts["used"])
        self.fields = [Field(*field) for field in native.fields]

    @property
    def names(self):
        return [field.name for field in self.fields]

    @property
    def problems(self):
        """What the reads so far could not read (a field of a record, a missing memo file),
        as lines of the exception log; the reads went on past them."""
        return self._native.problems

    @property
    def closed(self):
        return self._native.closed

    def __len__(self):
        """The records a read gives (counted once, without reading their fields)."""
        return self._native.count()

    def __iter__(self):
        """Every record as a tuple of Python values, None for no value."""
        reading = _korvane._Pass(self._native, 8192)
        while True:
            records = reading.next_records()
            if records is None:
                return
            yield from records

    def batches(self, rows=65536):
        """The records rows at a time, as Batch objects of NumPy columns; memory stays that of
        one batch, whatever the table's size."""
        reading = _korvane._Pass(self._native, rows)
        while True:
            columns = reading.next_arrays()
            if columns is None:
                return
            yield Batch(reading.first_record, self.names, [Column(*pair) for pair in columns])

    def to_pandas(self, part=0, parts=1):
        """The whole table as a DataFrame with pandas' nullable types: Int64, boolean,
        string, float64, datetime64[ns] (object of datetime values where a date lies beyond
        what it holds), object for times and bytes. With parts above 1, only the part-th
        (from 0) of that many nearly equal stretches of the table file. A big table is read
        in stretches at once, on several threads."""
        import pandas as pd

        readers = 1 if parts > 1 else max(1, min(os.cpu_count() or 1, _MOST_READERS,
                                                 self._native.expected_records // _RECORDS_PER_READER))
        columns = self._native.pandas_arrays(part, parts, readers, pd.NA)
        data = {}
        for field, (values, null) in zip(self.fields, columns):
            data[field.name] = _pandas_array(field.kind, values, null)
        return pd.DataFrame(data, columns=self.names, copy=False)

    def close(self):
        self._native.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        return f"<korvane.Table {self.path!r} {self.kind} {self.version}, {len(self.fields)} fields>"


def _pandas_array(kind, values, null):
    import pandas as pd

    if kind == "integer":
        return pd.arrays.IntegerArray(values, null)
    if kind == "boolean":
        return pd.arrays.BooleanArray(values, null)
    if kind == "text":
        # Every value is a str or pd.NA already: pandas need not look at each again.
        try:
            return pd.arrays.StringArray._simple_new(values, pd.StringDtype("python"))
        except AttributeError:
            return pd.arrays.StringArray(values)
    return values


def open(path, codepage=None, detect=False, deleted=False):  # noqa: A001 - the module's verb
    """Opens a table (.db Paradox, .dbf dBase, by its extension in any case) and reads its
    header. codepage: the code page to read its text in instead of the one its header names
    (a name such as "CP-866" or "Windows-1251", or a number such as 866); detect: a table
    whose header names none is read in the one its text shows; deleted: the records a dBase
    table marks deleted are read too, with a boolean field "_deleted" after the table's.
    Raises korvane.TableError (ParadoxError, DbaseError) for a table that cannot be read."""
    if codepage is not None:
        codepage = str(codepage)
    return Table(_korvane._Table(str(path), codepage, bool(detect), bool(deleted)))


def read(path, **options):
    """The table at path as a pandas DataFrame; options as for korvane.open()."""
    with open(path, **options) as table:
        return table.to_pandas()


def convert(inputs, output, format, jobs=0, recursive=False, codepage=None, detect=False, deleted=False):  # noqa: A002
    """Converts tables as the console batch does (korvane -c -i ... -o output -f format -j jobs
    [-r] [-s codepage] [-d] [--deleted]): inputs, a path or a list of table files and folders
    (a folder's *.dbf, then *.db tables, with recursive its subfolders too, mirrored under the
    output); output, a folder (made when missing) or, for one table, a file; jobs 0 converts
    one table per core. Returns one dict per table, in input order: table, target (the file
    written), result ("converted", "with problems", "refused": not read, "not exported"),
    reason (of a refusal or failed export), records, problems (how many errors were reported
    on the way) and first_problem; an input that named no table comes last as a refused entry
    whose table is None. Raises korvane.RequestError for what the console refuses before it
    converts anything (an unknown format or code page, no table at all, one output file for
    several tables). What a conversion survives goes to the exception log, as for the console."""
    if codepage is not None:
        codepage = str(codepage)
    return _korvane.convert(_paths(inputs), str(output), str(format), int(jobs), bool(recursive), codepage,
                            bool(detect), bool(deleted))


def check(path):
    """The batch's check of one table (korvane -c --check --json) as a dict: kind, version,
    code pages, records stated, found and deleted, its memo or blob file, protection, index
    tags, the values that could not be read field by field, and a verdict ("whole",
    "incomplete" or "unreadable"). Never raises for a damaged table: the verdict says so."""
    return _json.loads(_korvane.check_json(str(path)))


def _paths(inputs):
    if isinstance(inputs, (str, bytes)) or hasattr(inputs, "__fspath__"):
        inputs = [inputs]
    return [str(p) for p in inputs]


def formats():
    """The export formats convert() takes."""
    return _korvane.formats()
