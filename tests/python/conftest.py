# What the Python module's tests share: where the fixtures, the samples, the corpus and the
# built program are (ctest passes the last two; run by hand, the build tree's python/ must be
# on PYTHONPATH and KORVANE_BINARY may name the program).
import os
import pathlib
import shutil

import pytest

SOURCE = pathlib.Path(os.environ.get("KORVANE_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
SAMPLES = SOURCE / "samples"
TEST_DATA = SOURCE / "tests" / "data"
CORPUS = SOURCE.parent / "shared" / "corpus"


def corpus_tables():
    """Every table of the shared corpus, sorted; empty when the corpus is absent."""
    if not CORPUS.is_dir():
        return []
    return sorted(p for p in CORPUS.rglob("*") if p.is_file() and p.suffix.lower() in (".db", ".dbf"))


@pytest.fixture
def corpus():
    tables = corpus_tables()
    if not tables:
        pytest.skip("the shared corpus is absent")
    return tables


@pytest.fixture
def korvane_binary():
    binary = os.environ.get("KORVANE_BINARY")
    if not binary or not os.access(binary, os.X_OK):
        pytest.skip("KORVANE_BINARY names no built program")
    return binary


@pytest.fixture
def copy_table(tmp_path):
    """Copies a table with its companion files (same name, any extension) into tmp_path."""
    def copy(path):
        path = pathlib.Path(path)
        for companion in path.parent.iterdir():
            if companion.stem == path.stem and companion.is_file():
                shutil.copy(companion, tmp_path / companion.name)
        return tmp_path / path.name
    return copy
