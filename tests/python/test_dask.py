# korvane.dask on a local cluster of worker processes: convert writes the files of the console
# batch with -j, and read_tables gives the tables' records as one dask frame.
import shutil

import pandas as pd
import pytest

import korvane
import korvane.dask
from conftest import SAMPLES, TEST_DATA, corpus_tables
from test_convert import batch_run, tree_files

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        yield client


def archive_of(folder, sources):
    folder.mkdir()
    for path in sources:
        shutil.copy(path, folder / path.name)
    return folder


def tables_with_companions(paths):
    files = []
    for path in paths:
        files += [p for p in path.parent.iterdir() if p.stem == path.stem and p.is_file()]
    return sorted(set(files))


@pytest.mark.parametrize("format", ["csv", "sqlite", "html"])
def test_convert_on_a_cluster_writes_the_batchs_files(tmp_path, client, korvane_binary, format):
    sources = [p for p in SAMPLES.iterdir() if p.is_file()] + [p for p in (TEST_DATA / "dbase").iterdir()]
    archive = archive_of(tmp_path / "archive", sources)
    shutil.copy(SAMPLES / "biolife.db", archive / "dbase3_memo.db")  # exports kept apart by the batch
    output = tmp_path / "out"
    batch_run(korvane_binary, archive, output, format, jobs=4)
    expected = tree_files(output)
    shutil.rmtree(output)
    results = korvane.dask.convert([archive], output, format, client=client)
    assert tree_files(output) == expected
    assert [r["table"] for r in results] == korvane._korvane.list_tables(str(archive))
    assert all(r["result"] in ("converted", "with problems") for r in results)


def test_convert_over_the_corpus_gives_the_batchs_files(tmp_path, client, korvane_binary):
    tables = corpus_tables()
    if not tables:
        pytest.skip("the shared corpus is absent")
    # One folder of every corpus table, each under a name of its own.
    archive = tmp_path / "archive"
    archive.mkdir()
    for index, table in enumerate(tables):
        for part in [p for p in table.parent.iterdir() if p.stem == table.stem and p.is_file()]:
            shutil.copy(part, archive / f"t{index:03d}_{table.stem}{part.suffix}")
    output = tmp_path / "out"
    batch_run(korvane_binary, archive, output, "csv", jobs=0)
    expected = tree_files(output)
    shutil.rmtree(output)
    korvane.dask.convert(archive, output, "csv", client=client)
    assert tree_files(output) == expected


def test_read_tables_gives_every_tables_records(tmp_path, client):
    archive = archive_of(tmp_path / "archive", tables_with_companions([SAMPLES / "dbase3_memo.dbf"]))
    copies = []
    for n in range(3):
        copy = archive / f"copy{n}.dbf"
        shutil.copy(archive / "dbase3_memo.dbf", copy)
        shutil.copy(archive / "dbase3_memo.dbt", archive / f"copy{n}.dbt")
        copies.append(copy)
    frame = korvane.dask.read_tables(copies, records_per_partition=20)
    one = korvane.read(copies[0])
    assert frame.npartitions == 3 * 4  # 67 slots of a table in stretches of about 20
    whole = frame.compute(scheduler=client.get)
    assert len(whole) == 3 * len(one)
    pd.testing.assert_frame_equal(whole.reset_index(drop=True), pd.concat([one] * 3, ignore_index=True))
