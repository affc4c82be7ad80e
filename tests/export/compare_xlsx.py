"""Compares the parts of two xlsx packages: ours and the reference library's.

Usage: compare_xlsx.py OURS REFERENCE EXTRACT_DIR

Prints "PARTS <names>" when both hold the same parts (else "MISSING"/"EXTRA" lines), then
"SAME <part>" or "DIFF <part> <where>" for each part after what may rightly differ is set
aside: the creation time, how a number is spelled (compared as the double it reads back as,
the reference keeping 16 digits), and where a picture ends and how far down the sheet it
lies (the reference takes every row as the default 20 pixels high; ours uses the real
heights), which is printed as "ANCHOR" lines for the caller to check. Our parts are
extracted to EXTRACT_DIR, and "TESTZIP <result>" tells whether every CRC matched.
"""
import os
import re
import sys
import zipfile

NUMBER = re.compile(r"<v>([^<]*)</v>")
TIMES = re.compile(r"<dcterms:(created|modified) [^>]*>[^<]*</dcterms:\1>")
ANCHOR = re.compile(r"<xdr:from><xdr:col>(\d+)</xdr:col><xdr:colOff>(\d+)</xdr:colOff><xdr:row>(\d+)</xdr:row>"
                    r"<xdr:rowOff>(\d+)</xdr:rowOff></xdr:from><xdr:to><xdr:col>(\d+)</xdr:col>"
                    r"<xdr:colOff>(\d+)</xdr:colOff><xdr:row>(\d+)</xdr:row><xdr:rowOff>(\d+)</xdr:rowOff>"
                    r"</xdr:to>(.*?)<a:off x=\"(\d+)\" y=\"(\d+)\"/><a:ext cx=\"(\d+)\" cy=\"(\d+)\"/>")


def numbers_agree(ours, reference):
    try:
        a, b = float(ours), float(reference)
    except ValueError:
        return ours == reference
    return a == b or abs(a - b) <= 1e-15 * max(abs(a), abs(b))


def compare_sheet(ours, reference):
    a = NUMBER.split(ours)
    b = NUMBER.split(reference)
    if len(a) != len(b):
        return "cell count %d against %d" % (len(a) // 2, len(b) // 2)
    for i, (x, y) in enumerate(zip(a, b)):
        if i % 2 == 1:
            if not numbers_agree(x, y):
                return "number %s against %s" % (x, y)
        elif x != y:
            at = next(k for k in range(min(len(x), len(y)) + 1) if k == min(len(x), len(y)) or x[k] != y[k])
            return "at %r against %r" % (x[max(0, at - 40):at + 40], y[max(0, at - 40):at + 40])
    return None


def drawing_without_ends(text, name, report):
    def strip(match):
        if report:
            print("ANCHOR %s from %s,%s %s,%s to %s,%s %s,%s at %s,%s size %s,%s" % ((name,) + match.group(1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13)))
        return "<xdr:from>%s,%s,%s,%s</xdr:from>%s<a:off x=\"%s\"/><a:ext cx=\"%s\" cy=\"%s\"/>" % (
            match.group(1, 2, 3, 4, 9, 10, 12, 13))
    return ANCHOR.sub(strip, text)


def main():
    ours_path, reference_path, extract = sys.argv[1:4]
    ours = zipfile.ZipFile(ours_path)
    reference = zipfile.ZipFile(reference_path)
    print("TESTZIP %s" % ours.testzip())
    ours.extractall(extract)
    a = set(ours.namelist())
    b = set(reference.namelist())
    for name in sorted(b - a):
        print("MISSING %s" % name)
    for name in sorted(a - b):
        print("EXTRA %s" % name)
    print("PARTS %s" % " ".join(sorted(a)))
    for name in sorted(a & b):
        x = ours.read(name)
        y = reference.read(name)
        problem = None
        if name.startswith("xl/media/"):
            problem = None if x == y else "bytes"
        else:
            x = x.decode("utf-8")
            y = y.decode("utf-8")
            if name == "docProps/core.xml":
                x, y = TIMES.sub("", x), TIMES.sub("", y)
            if name.startswith("xl/drawings/drawing"):
                x, y = drawing_without_ends(x, name, True), drawing_without_ends(y, name, False)
            if name.startswith("xl/worksheets/sheet"):
                problem = compare_sheet(x, y)
            elif x != y:
                problem = compare_sheet(x, y) or "text"
        print("SAME %s" % name if problem is None else "DIFF %s %s" % (name, problem))


main()
