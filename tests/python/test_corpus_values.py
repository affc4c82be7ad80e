# Every table of the shared corpus read through the module gives the values the batch's
# SQLite export holds, and its pandas frame holds the same (skipped without the corpus).
import datetime
import math
import os
import sqlite3
from concurrent.futures import ThreadPoolExecutor

import pandas as pd
import pytest

import korvane
from conftest import corpus_tables


def iso_time(value):
    text = value.strftime("%H:%M:%S")
    return text + f".{value.microsecond // 1000:03d}" if value.microsecond else text


def exported_form(value, field):
    """The value as the SQLite export keeps it."""
    if value is None:
        return None
    kind = field.kind
    if kind == "boolean":
        return int(value)
    if kind == "decimal":
        return format(value, "f")
    if kind == "date":
        return value.isoformat()
    if kind == "time":
        return iso_time(value)
    if kind == "datetime":
        return value.date().isoformat() + " " + iso_time(value.time())
    if kind == "real" and math.isnan(value):
        return None  # SQLite keeps no NaN
    if kind == "bytes" and value == b"":
        return None  # nor an empty blob
    return value


def stored_form(cell, field):
    if cell is None:
        return None
    if field.kind == "decimal":
        return f"{cell:.{field.decimals}f}"
    if field.kind == "bytes" and cell == b"":
        return None
    return cell


def convert_each(tables, folder):
    def one(item):
        index, table = item
        return korvane.convert([table], folder / str(index), "sqlite", jobs=1)[0]
    with ThreadPoolExecutor(os.cpu_count()) as pool:
        return list(pool.map(one, enumerate(tables)))


def test_values_equal_the_sqlite_export(corpus, tmp_path):
    results = convert_each(corpus, tmp_path)
    compared = 0
    for path, result in zip(corpus, results):
        try:
            table = korvane.open(path)
        except korvane.TableError:
            assert result["result"] == "refused", path
            continue
        with table:
            records = list(table)
            assert result["result"] in ("converted", "with problems"), path
            with sqlite3.connect(result["target"]) as db:
                (name,) = db.execute("SELECT name FROM sqlite_master WHERE type='table'").fetchone()
                rows = db.execute(f'SELECT * FROM "{name}" ORDER BY rowid').fetchall()
            assert len(rows) == len(records), path
            out_of_range = any("outside what Python's datetime holds" in p for p in table.problems)
            for row, record in zip(rows, records):
                for field, cell, value in zip(table.fields, row, record):
                    if value is None and cell is not None and out_of_range and field.kind in ("date", "datetime"):
                        continue
                    assert exported_form(value, field) == stored_form(cell, field), (str(path), field, cell, value)
            compared += 1
    assert compared > 0


def test_frames_hold_the_records(corpus):
    for path in corpus:
        try:
            table = korvane.open(path)
        except korvane.TableError:
            continue
        with table:
            records = list(table)
            frame = table.to_pandas()
        assert len(frame) == len(records), path
        for c, field in enumerate(table.fields):
            column = frame.iloc[:, c].tolist()
            for row, record in enumerate(records):
                assert same(column[row], record[c], field), (str(path), field, row)


def same(cell, value, field):
    if value is None:
        return cell is None or cell is pd.NA or (not isinstance(cell, (str, bytes)) and pd.isna(cell))
    if field.kind in ("date", "datetime"):
        moment = value if field.kind == "datetime" else datetime.datetime.combine(value, datetime.time())
        # Beyond datetime64[ns] the frame keeps the values themselves.
        return cell == value if type(cell) in (datetime.date, datetime.datetime) else pd.Timestamp(moment) == cell
    if field.kind == "decimal":
        return f"{cell:.{field.decimals}f}" == format(value, "f")
    if field.kind == "real" and math.isnan(value):
        return math.isnan(cell)
    return cell == value


def test_a_cp866_table_read_with_detection_comes_back_whole(corpus):
    # Tables that state no code page and whose text detection finds to be CP-866.
    found = 0
    for path in corpus:
        try:
            table = korvane.open(path, detect=True)
        except korvane.TableError:
            continue
        with table:
            if table.codepage.detected != 866:
                continue
            frame = table.to_pandas()
            assert len(frame) == len(table)
            texts = [v for f in table.fields if f.kind == "text" for v in frame[f.name].dropna()]
            assert any("\u0400" <= ch <= "\u04ff" for text in texts for ch in text), path
            found += 1
    assert found > 0
