# Damaged copies of real tables read through the module in a child interpreter: cut at many
# lengths and changed at the bytes readers trust (headers, field descriptors, the first data
# page), each is either read or refused with a korvane.Error; none ends the interpreter. The
# corpus's small tables join the fixtures when the corpus is present.
import os
import subprocess
import sys

import pytest

from conftest import SAMPLES, TEST_DATA, corpus_tables

COMPANIONS = (".dbt", ".fpt", ".mb", ".mdx")
LARGEST_SOURCE = 64 * 1024

READ_EVERY_WAY = r"""
import sys, korvane
for path in sys.stdin.read().split("\0"):
    if not path:
        continue
    print(path, flush=True)
    try:
        with korvane.open(path) as table:
            len(table)
            for record in table:
                pass
            for batch in table.batches(rows=3):
                pass
            table.to_pandas()
    except korvane.Error:
        pass
print("all read", flush=True)
"""


def source_tables():
    tables = [p for folder in (SAMPLES, TEST_DATA / "dbase", TEST_DATA / "paradox") for p in sorted(folder.iterdir())
              if p.suffix.lower() in (".db", ".dbf")]
    tables += [p for p in corpus_tables() if p.stat().st_size <= LARGEST_SOURCE][::4]
    return tables


def damages(size):
    """(kind, at, value) for one file of size bytes."""
    cuts = sorted({0, 1, 4, 31, 32, 33, 64, 100, 2047, 2048, 2049, size // 2, size - 1} - {size})
    changes = [(at, value) for at in range(0, min(size, 96), 3) for value in (0x00, 0xFF)]
    changes += [(at, 0xFF) for at in range(96, min(size, 4096), 97)]
    return [("cut", at, 0) for at in cuts if at < size] + [("set", at, value) for at, value in changes]


def damaged_copies(table, folder):
    companions = [table.with_suffix(s) for s in COMPANIONS] + [table.with_suffix(s.upper()) for s in COMPANIONS]
    companions = [c for c in companions if c.exists()]
    data = table.read_bytes()
    made = []
    for n, (kind, at, value) in enumerate(damages(len(data))):
        case = folder / f"{table.stem}-{n}"
        case.mkdir()
        bytes_ = data[:at] if kind == "cut" else data[:at] + bytes([value]) + data[at + 1:]
        target = case / table.name
        target.write_bytes(bytes_)
        for companion in companions:
            (case / companion.name).write_bytes(companion.read_bytes())
        made.append(str(target))
    return made


def test_damaged_tables_never_end_the_interpreter(tmp_path):
    cases = []
    for index, table in enumerate(source_tables()):
        folder = tmp_path / str(index)
        folder.mkdir()
        cases += damaged_copies(table, folder)
    child = subprocess.run([sys.executable, "-c", READ_EVERY_WAY], input="\0".join(cases), text=True,
                           capture_output=True, timeout=1200, env=dict(os.environ, KORVANE_HOME=str(tmp_path / "home")))
    last = child.stdout.strip().splitlines()[-1:] or ["(nothing)"]
    assert child.returncode == 0 and last == ["all read"], f"ended with {child.returncode} at {last[0]}: {child.stderr[-2000:]}"
    assert len(cases) > 100
