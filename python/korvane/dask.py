"""Tables across a Dask cluster: korvane.dask.read_tables gives one dask DataFrame over tables
that share their fields, korvane.dask.convert converts every table as one task of its own.

Every worker must see the tables (and the output folder) at the same paths: one machine, or
a folder every host mounts alike.
"""

import os

import korvane
from korvane import _korvane

__all__ = ["read_tables", "convert"]

# A table of more records than this is read as several partitions, each a stretch of its file.
RECORDS_PER_PARTITION = 1_000_000


def _read_part(path, part, parts, options):
    with korvane.open(path, **options) as table:
        return table.to_pandas(part=part, parts=parts)


def _partitions(path, records_per_partition, options):
    with korvane.open(path, **options) as table:
        expected = max(table._native.expected_records, 0)
    parts = max(1, -(-expected // records_per_partition))
    return [(path, part, parts) for part in range(parts)]


def read_tables(paths, records_per_partition=RECORDS_PER_PARTITION, **options):
    """A dask.dataframe.DataFrame of the tables at paths, in order: one partition per table,
    or per stretch of about records_per_partition records of a bigger one. The tables must
    have the same fields; options as for korvane.open(). Each partition's index counts its
    own records from 0."""
    import dask
    import dask.dataframe as dd

    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise korvane.RequestError("read_tables needs at least one table")
    with korvane.open(paths[0], **options) as first:
        meta = first.to_pandas().iloc[0:0]
    pieces = []
    for path in paths:
        pieces.extend(_partitions(path, records_per_partition, options))
    parts = [dask.delayed(_read_part)(path, part, count, options) for path, part, count in pieces]
    return dd.from_delayed(parts, meta=meta, verify_meta=True)


def _convert_one(table, target, format, codepage, detect, deleted):
    return _korvane.convert_table(table, target, format, codepage, detect, deleted)


def convert(paths, output, format, client=None, recursive=False, codepage=None, detect=False, deleted=False):  # noqa: A002
    """Converts every table of paths (table files and folders, as korvane.convert takes them)
    into the folder output, one task per table on the Dask cluster of client (the default
    client when None; without one, dask's local scheduler). Each table gets the file the
    console batch gives it (names kept apart, subfolders mirrored with recursive), so the
    files are those of korvane -c -j. Returns the per-table results of korvane.convert, in
    input order."""
    import dask

    output = os.fspath(output)
    os.makedirs(output, exist_ok=True)
    planned = _korvane.planned_tables(korvane._paths(paths), output, str(format), bool(recursive))
    if codepage is not None:
        codepage = str(codepage)
    tasks = [dask.delayed(_convert_one, pure=False)(table, target, str(format), codepage, bool(detect), bool(deleted))
             for table, target in planned]
    if client is None:
        try:
            from distributed import default_client
            client = default_client()
        except (ImportError, ValueError):
            client = None
    if client is not None:
        return list(client.gather(client.compute(tasks)))
    return list(dask.compute(*tasks))
