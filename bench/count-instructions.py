#!/usr/bin/python3
"""count-instructions.py KORVANE TABLES KINDS FORMATS OUT.json

Counts the instructions of each 10k-record conversion under callgrind: a cost that does not
move with the machine's load, so two builds compare exactly. Keys name the 1M table the
figure stands for ("d3_1m text"), to sit beside the timings of bench/measure.py."""

import json
import os
import re
import subprocess
import sys
import tempfile


def main():
    korvane, tables, kinds, formats, out = sys.argv[1:6]
    counts = {}
    for kind in kinds.split(","):
        table = os.path.join(tables, f"{kind}_10k" + (".db" if kind in ("px", "pw") else ".dbf"))
        for fmt in formats.split(","):
            with tempfile.TemporaryDirectory() as folder:
                env = dict(os.environ, KORVANE_HOME=folder, LC_ALL="C", NO_COLOR="1")
                err = subprocess.run(
                    ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                     korvane, "-c", "-e", "-q", "-i", table, "-o", folder, "-f", fmt],
                    stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env).stderr
            found = re.search(r"Collected : (\d+)", err)
            counts[f"{kind}_1m {fmt}"] = int(found.group(1)) if found else None
    with open(out, "w") as f:
        json.dump(counts, f)


if __name__ == "__main__":
    main()
