#!/usr/bin/python3
"""dbf2csv TABLE.dbf OUT.csv — a dBase table (memos included) to CSV with Debian's dbfread.

The baseline a Python user would write: dbfread reads the table and its memo file,
the csv module writes every record. Text is decoded as Windows-1252."""

import csv
import sys

import dbfread


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: dbf2csv TABLE.dbf OUT.csv")
    table = dbfread.DBF(sys.argv[1], encoding="cp1252", char_decode_errors="replace")
    with open(sys.argv[2], "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(table.field_names)
        for record in table:
            writer.writerow(record.values())


if __name__ == "__main__":
    main()
