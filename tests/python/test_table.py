# korvane.open and what a table gives: its fields, its records as Python values, NumPy
# batches and a pandas frame, and errors as korvane's exceptions.
import datetime
import decimal

import numpy as np
import pandas as pd
import pytest

import korvane
from conftest import SAMPLES, TEST_DATA

SAMPLE_TABLES = [
    SAMPLES / "biolife.db", SAMPLES / "dbase3_memo.dbf", SAMPLES / "foxpro_memo.dbf", SAMPLES / "dbase4_index.dbf",
    TEST_DATA / "dbase" / "vfp9_types.dbf", TEST_DATA / "dbase" / "dbase_8b.dbf", TEST_DATA / "dbase" / "cp1251.dbf",
    TEST_DATA / "dbase" / "dBaseVII_ts.dbf", TEST_DATA / "paradox" / "CUSTOMER.DB", TEST_DATA / "paradox" / "encrypted.db",
    TEST_DATA / "paradox" / "HERCULES.DB",
]

PYTHON_TYPES = {
    "integer": int, "real": float, "decimal": decimal.Decimal, "boolean": bool, "date": datetime.date,
    "time": datetime.time, "datetime": datetime.datetime, "text": str, "bytes": bytes,
}


@pytest.mark.parametrize("path", SAMPLE_TABLES, ids=lambda p: p.name)
def test_records_carry_each_fields_kind_of_value(path):
    with korvane.open(path) as table:
        records = list(table)
        assert len(records) == len(table)
        for record in records:
            assert len(record) == len(table.fields)
            for field, value in zip(table.fields, record):
                assert value is None or type(value) is PYTHON_TYPES[field.kind], (field, value)
        assert table.problems == []


@pytest.mark.parametrize("path", SAMPLE_TABLES, ids=lambda p: p.name)
def test_batches_and_frame_hold_the_records_values(path):
    with korvane.open(path) as table:
        records = list(table)
        seen = 0
        for batch in table.batches(rows=7):
            assert batch.start == seen
            for name_index, field in enumerate(table.fields):
                column = batch[field.name]
                assert column.values.dtype == np.dtype(korvane._BATCH_DTYPES[field.kind])
                for row in range(len(batch)):
                    expected = records[seen + row][name_index]
                    assert bool(column.null[row]) == (expected is None)
            seen += len(batch)
        assert seen == len(records)

        frame = table.to_pandas()
        assert len(frame) == len(records)
        for name_index, field in enumerate(table.fields):
            assert str(frame.dtypes.iloc[name_index]) == korvane._PANDAS_DTYPES[field.kind]
            for row, record in enumerate(records):
                assert same_value(frame.iat[row, name_index], record[name_index], field.kind), (field, row)


def same_value(cell, value, kind):
    if value is None:
        return cell is None or cell is pd.NA or pd.isna(cell)
    if kind in ("date", "datetime"):
        moment = value if kind == "datetime" else datetime.datetime.combine(value, datetime.time())
        return pd.Timestamp(moment) == cell
    if kind == "decimal":
        return float(value) == cell
    return cell == value


def test_fields_name_the_files_own_types():
    with korvane.open(TEST_DATA / "dbase" / "vfp9_types.dbf") as table:
        assert table.kind == "dbase"
        assert table.version == "FoxPro"
        fields = {f.name: f for f in table.fields}
        assert fields["PRICE"] == korvane.Field("PRICE", "Y", 8, 4, "decimal", "BCD")
        assert fields["TAX"][:5] == ("TAX", "N", 8, 2, "decimal")
        assert fields["DATETIME"].kind == "datetime"
        assert fields["BLOB"].kind == "bytes"
    with korvane.open(TEST_DATA / "paradox" / "CUSTOMER.DB") as table:
        assert (table.kind, table.version) == ("paradox", "Paradox 7.0")
        assert table.fields[0][:2] == ("CustNo", "+")
        assert table.fields[0].kind == "integer"


def test_fixed_point_numbers_keep_their_decimals():
    with korvane.open(TEST_DATA / "dbase" / "dbase_8b.dbf") as table:
        first = next(iter(table))
    assert first[1] == decimal.Decimal("1.00")
    assert str(first[1]) == "1.00"


def test_code_pages_stated_chosen_and_detected():
    with korvane.open(TEST_DATA / "dbase" / "cp1251.dbf") as table:
        assert table.codepage == korvane.CodePage(1251, None, None, 1251)
        assert next(iter(table))[1] == "амбулаторно-поликлиническое"
    with korvane.open(TEST_DATA / "dbase" / "cp1251.dbf", codepage="CP-866") as table:
        assert table.codepage == korvane.CodePage(1251, 866, None, 866)
    with korvane.open(SAMPLES / "dbase3_memo.dbf", detect=True) as table:
        assert table.codepage.stated is None and table.codepage.chosen is None


def test_a_protected_paradox_table_reads_whole():
    frame = korvane.read(TEST_DATA / "paradox" / "encrypted.db")
    assert list(frame["Text"])[:2] == ["Value 1", "Value 2"]
    assert str(frame.dtypes["Id"]) == "Int64"


def test_the_table_is_a_context_manager_and_refuses_reads_once_closed():
    with korvane.open(SAMPLES / "biolife.db") as table:
        assert not table.closed
    assert table.closed
    with pytest.raises(korvane.Error, match="The table is closed"):
        list(table)


@pytest.mark.parametrize("content, error", [
    (b"", korvane.DbaseError),
    (b"x" * 40, korvane.DbaseError),
])
def test_a_file_that_is_no_table_raises_the_readers_error(tmp_path, content, error):
    path = tmp_path / "bad.dbf"
    path.write_bytes(content)
    with pytest.raises(error) as raised:
        korvane.open(path)
    assert str(raised.value)
    assert isinstance(raised.value, korvane.TableError)


def test_errors_carry_the_programs_messages(tmp_path):
    with pytest.raises(korvane.TableError, match=r"Not a Paradox \(\.db\) or dBase \(\.dbf\) table: .*x\.txt"):
        korvane.open(tmp_path / "x.txt")
    with pytest.raises(korvane.TableError):
        korvane.open(tmp_path / "missing.dbf")
    bad = tmp_path / "bad.db"
    bad.write_bytes(bytes(3000))
    with pytest.raises(korvane.ParadoxError):
        korvane.open(bad)
    with pytest.raises(korvane.RequestError, match="Unknown source code page: nowhere") as raised:
        korvane.open(SAMPLES / "biolife.db", codepage="nowhere")
    assert isinstance(raised.value, ValueError)
    with pytest.raises(korvane.RequestError):
        list(korvane.open(SAMPLES / "biolife.db").batches(rows=-1))


def test_deleted_records_come_with_their_mark(tmp_path):
    # Two records, the second marked deleted.
    path = tmp_path / "marked.dbf"
    write_plain_dbf(path, 2, deleted={1})
    with korvane.open(path) as table:
        assert [r[0] for r in table] == ["name 0"]
    with korvane.open(path, deleted=True) as table:
        assert table.fields[-1][:2] == ("_deleted", "")
        assert table.fields[-1].kind == "boolean"
        assert len(table) == 2
        assert [(r[0], r[-1]) for r in table] == [("name 0", False), ("name 1", True)]
        assert list(table.to_pandas()["_deleted"]) == [False, True]


def test_parts_of_a_table_together_give_the_whole():
    with korvane.open(SAMPLES / "dbase3_memo.dbf") as table:
        whole = table.to_pandas()
        parts = pd.concat([table.to_pandas(part=p, parts=3) for p in range(3)], ignore_index=True)
    pd.testing.assert_frame_equal(whole, parts)


def test_reads_in_threads_give_the_same_frames():
    from concurrent.futures import ThreadPoolExecutor

    paths = SAMPLE_TABLES * 3
    with ThreadPoolExecutor(8) as pool:
        frames = list(pool.map(korvane.read, paths))
    for path, frame in zip(paths, frames):
        pd.testing.assert_frame_equal(frame, korvane.read(path))


def test_batches_memory_stays_flat(tmp_path):
    # A table of 300,000 records read 1,000 at a time: what the process holds grows by far
    # less than the whole table would take as Python values (over 60 MiB).
    path = tmp_path / "big.dbf"
    write_plain_dbf(path, 300_000)
    with korvane.open(path) as table:
        resident = []
        count = 0
        for batch in table.batches(rows=1000):
            count += len(batch)
            if count % 50_000 == 0:
                resident.append(resident_kib())
    assert count == 300_000
    assert max(resident) - resident[0] < 16 * 1024


def resident_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS in /proc/self/status")


def write_plain_dbf(path, records, deleted=()):
    import struct
    fields = [(b"NAME", b"C", 20, 0), (b"QTY", b"N", 8, 0)]
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    header = struct.pack("<BBBBIHH20x", 0x03, 126, 1, 1, records, header_length, record_length)
    for name, kind, length, decimals in fields:
        header += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    header += b"\r"
    with open(path, "wb") as out:
        out.write(header)
        block = bytearray()
        for i in range(records):
            block += (b"*" if i in deleted else b" ") + f"name {i:<15}".encode()[:20] + f"{i % 100000:8d}".encode()
            if len(block) > 1 << 20:
                out.write(block)
                block.clear()
        out.write(block)
        out.write(b"\x1a")
