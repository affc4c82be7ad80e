"""Opens an Excel 97-2003 workbook with xlrd and prints what it finds, one item a line:
sheets, cells (type, value and formatting), merged ranges, column widths and row heights.
Values are printed as JSON."""
import json
import sys

import xlrd

TYPES = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_ERROR: "error"}
ALIGN = {0: "general", 1: "left", 2: "center", 3: "right"}


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "auto" if rgb is None else "#%02X%02X%02X" % rgb


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    details = len(sys.argv) < 3 or sys.argv[2] != "--brief"
    for s, sheet in enumerate(book.sheets()):
        print("SHEET", s, json.dumps(sheet.name), sheet.nrows, sheet.ncols)
        for lo_r, hi_r, lo_c, hi_c in sorted(sheet.merged_cells):
            print("MERGE", s, lo_r, hi_r - 1, lo_c, hi_c - 1)
        if not details:
            continue
        for c, info in sorted(sheet.colinfo_map.items()):
            print("COLWIDTH", s, c, info.width)
        for r, info in sorted(sheet.rowinfo_map.items()):
            print("ROWHEIGHT", s, r, info.height)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str
                print("CELL", s, r, c, TYPES[cell.ctype], json.dumps(cell.value),
                      "font=%s/%d/%s%s" % (font.name, font.height // 20, colour(book, font.colour_index),
                                           "/bold" if font.bold else ""),
                      "fill=%s" % (colour(book, xf.background.pattern_colour_index)
                                   if xf.background.fill_pattern == 1 else "none"),
                      "align=%s" % ALIGN.get(xf.alignment.hor_align, "?"),
                      "format=%s" % json.dumps(fmt))


main()
