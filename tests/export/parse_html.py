"""Reads an HTML export with Python's own HTML parser and prints what a browser takes from
it, one item a line: the title, the style sheet text, the table width, then every cell with
its row number, the attributes named on the command line (lower case), its text (<BR> as a
line feed) and its image source. Texts are printed as JSON strings."""
import json
import sys
from html.parser import HTMLParser


class ExportPage(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = ""
        self.style = ""
        self.table_width = None
        self.rows = []
        self._in = None
        self._cell = None

    def handle_starttag(self, tag, attrs):
        attrs = {k.lower(): v for k, v in attrs}
        if tag in ("title", "style"):
            self._in = tag
        elif tag == "table":
            self.table_width = attrs.get("width")
        elif tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self._cell = {"attrs": attrs, "text": "", "img": None}
            self.rows[-1].append(self._cell)
        elif tag == "br" and self._cell is not None:
            self._cell["text"] += "\n"
        elif tag == "img" and self._cell is not None:
            self._cell["img"] = attrs.get("src")

    def handle_endtag(self, tag):
        if tag in ("title", "style"):
            self._in = None
        elif tag == "td":
            self._cell = None

    def handle_data(self, data):
        if self._in == "title":
            self.title += data
        elif self._in == "style":
            self.style += data
        elif self._cell is not None:
            self._cell["text"] += data


def main():
    path, encoding = sys.argv[1], sys.argv[2]
    wanted = sys.argv[3].split(",") if len(sys.argv) > 3 else []
    with open(path, "rb") as f:
        text = f.read().decode(encoding)
    page = ExportPage()
    page.feed(text)
    page.close()
    print("TITLE", json.dumps(page.title))
    print("STYLE", json.dumps(page.style.replace("<!--", "").replace("-->", "").strip()))
    print("WIDTH", page.table_width)
    for r, row in enumerate(page.rows):
        for cell in row:
            attrs = " ".join("%s=%s" % (k, cell["attrs"][k]) for k in wanted if k in cell["attrs"])
            print("CELL", r, attrs, "|", json.dumps(cell["text"]), "|", cell["img"])


main()
