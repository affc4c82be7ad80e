"""Tables across a Dask cluster: korvane.dask.read_tables gives one dask DataFrame over tables
that share their fields, korvane.dask.convert converts every table as one task of its own.

Every worker must see the tables (and the output folder) at the same paths: one machine, or
a folder every host mounts alike.
"""

import os

import korvane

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


def _convert_group(tables, output, format, codepage, detect):
    results = []
    for table in tables:
        results.extend(korvane.convert([table], output, format, jobs=1, codepage=codepage, detect=detect))
    return results


def convert(paths, output, format, client=None, codepage=None, detect=False):  # noqa: A002
    """Converts every table of paths (table files and folders, as korvane.convert takes them)
    into the folder output, one task per table on the Dask cluster of client (the default
    client when None; without one, dask's local scheduler). Tables that would write the same
    file run in one task, one after another in their order, so the last one wins as in the
    console batch. Returns the per-table results of korvane.convert, in input order."""
    import dask

    if isinstance(paths, (str, bytes)) or hasattr(paths, "__fspath__"):
        paths = [paths]
    output = os.fspath(output)
    os.makedirs(output, exist_ok=True)
    tables = []
    for path in paths:
        found = korvane._korvane.list_tables(os.fspath(path))
        if not found:
            raise korvane.RequestError(f"No table found in: {os.fspath(path)}")
        tables.extend(found)
    groups = {}
    for index, table in enumerate(tables):
        target = korvane._korvane.export_target(format, table, output)
        groups.setdefault(target, []).append((index, table))
    tasks = [dask.delayed(_convert_group)([t for _, t in group], output, format, codepage, detect)
             for group in groups.values()]
    if client is None:
        try:
            from distributed import default_client
            client = default_client()
        except (ImportError, ValueError):
            client = None
    if client is not None:
        done = client.gather(client.compute(tasks))
    else:
        done = dask.compute(*tasks)
    results = [None] * len(tables)
    for group, group_results in zip(groups.values(), done):
        for (index, _), result in zip(group, group_results):
            results[index] = result
    return results

