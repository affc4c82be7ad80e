# korvane.convert: the batch conversion, with one result per table, writing the files the
# console batch writes.
import os
import shutil
import subprocess

import pytest

import korvane
from conftest import SAMPLES, TEST_DATA


@pytest.fixture
def archive(tmp_path):
    folder = tmp_path / "archive"
    folder.mkdir()
    for source in [SAMPLES, TEST_DATA / "dbase"]:
        for path in source.iterdir():
            if path.is_file() and path.suffix.lower() != ".md":
                shutil.copy(path, folder / path.name)
    (folder / "broken.dbf").write_bytes(b"no table at all")
    # A Paradox table of the same name as a dBase one: the batch keeps their exports apart.
    shutil.copy(SAMPLES / "biolife.db", folder / "dbase3_memo.db")
    return folder


def tree_files(folder):
    """Every file under folder (pictures in their folders too) with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def batch_run(binary, archive, output, format, jobs):
    env = dict(os.environ, NO_COLOR="1")
    subprocess.run([binary, "-c", "-e", "-q", "-j", str(jobs), "-i", str(archive), "-o", str(output), "-f", format],
                   check=False, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env, timeout=300)


@pytest.mark.parametrize("format", ["csv", "sqlite", "text", "html", "xml"])
def test_convert_writes_the_files_of_the_batch(tmp_path, archive, korvane_binary, format):
    # The same output folder for both: the display formats name their own file.
    output = tmp_path / "out"
    batch_run(korvane_binary, archive, output, format, jobs=4)
    batch = tree_files(output)
    shutil.rmtree(output)
    results = korvane.convert(archive, output, format, jobs=4)
    assert tree_files(output) == batch
    assert [r["table"] for r in results] == korvane._korvane.list_tables(str(archive))


def test_results_tell_each_tables_end(tmp_path, archive):
    results = korvane.convert([archive], tmp_path / "out", "csv", jobs=0)
    by_name = {os.path.basename(r["table"]): r for r in results}
    assert by_name["broken.dbf"]["result"] == "refused"
    assert by_name["biolife.db"]["result"] == "converted"
    assert by_name["biolife.db"]["target"] == str(tmp_path / "out" / "biolife.csv")
    assert os.path.isfile(by_name["biolife.db"]["target"])
    assert all(r["result"] in ("converted", "with problems", "refused", "not exported") for r in results)


def test_an_unwritable_output_is_not_exported(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    os.chmod(out, 0o500)
    try:
        if os.access(out, os.W_OK):
            pytest.skip("running as a user who may write anywhere")
        results = korvane.convert(SAMPLES / "biolife.db", out, "csv")
    finally:
        os.chmod(out, 0o700)
    assert results[0]["result"] == "not exported"


@pytest.mark.parametrize("arguments, message", [
    (dict(format="json"), r"Unknown OUTPUT format: json \(one of html, "),
    (dict(format="csv", jobs=-1), "jobs must be from 0"),
    (dict(format="csv", codepage="nowhere"), "Unknown source code page: nowhere"),
])
def test_requests_it_cannot_act_on(tmp_path, arguments, message):
    with pytest.raises(korvane.RequestError, match=message):
        korvane.convert(SAMPLES / "biolife.db", tmp_path / "out", **arguments)


def test_inputs_that_name_no_table(tmp_path):
    with pytest.raises(korvane.RequestError, match="nothing-here: No such file or directory"):
        korvane.convert(tmp_path / "nothing-here", tmp_path / "out", "csv")


def test_results_carry_records_and_problems(tmp_path, archive):
    results = {os.path.basename(r["table"]): r for r in korvane.convert(archive, tmp_path / "out", "sqlite")}
    assert results["biolife.db"]["records"] == len(korvane.open(SAMPLES / "biolife.db"))
    assert results["biolife.db"]["problems"] == 0
    assert results["broken.dbf"]["reason"]


def test_check_gives_the_batchs_report(tmp_path):
    report = korvane.check(TEST_DATA / "paradox" / "encrypted.db")
    assert (report["kind"], report["protected"], report["verdict"]) == ("Paradox", True, "whole")
    assert report["records"]["found"] == len(korvane.open(TEST_DATA / "paradox" / "encrypted.db"))
    bad = tmp_path / "bad.dbf"
    bad.write_bytes(b"no table")
    assert korvane.check(bad)["verdict"] == "unreadable"
