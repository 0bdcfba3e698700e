#!/usr/bin/env python3
"""Writes the small crafted files the parser must refuse (hostile/).

Run from this folder with python3 (standard library only):
    python3 make_hostile_files.py

- broken_<member>.xlsx: a good workbook whose member's compressed data is
  overwritten in its middle (the workbook, its relationships, the shared
  strings, the styles, the sheet);
- huge_string.xlsx: one shared string of 2,000,000 characters;
- many_strings.xlsx: 1,000,001 shared strings;
- wide_text.xlsx: one 30,000-character shared string in 3,000 cells;
- column_xfe.xlsx, column_zzz.xlsx, column_abcd.xlsx: a cell past the last
  column, XFD (column_xfd.xlsx: a cell in it, which is read);
- xfd_every_row.xlsx: 20,000 rows, each with one cell in column XFD (padded
  densely, 16,384 cells a row);
- huge_field.csv: one field of 40,000 characters;
- many_fields.csv: 6,000,000 empty fields on one line (compressible only in
  its zipped form, so it is written at test time instead: see the test).
- garbage.xls: the compound-file signature followed by bytes that are not one.
"""
import os
import random
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile")

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/></Types>')
ROOT_RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
             'Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="Products" sheetId="1" r:id="rId1"/></sheets>{pad}</workbook>')
WORKBOOK_RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
                 '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                 '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                 '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                 '{pad}</Relationships>')
STYLES = ('<?xml version="1.0" encoding="UTF-8"?>'
          '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
          '<cellXfs count="1"><xf numFmtId="0"/></cellXfs>{pad}</styleSheet>')
SHEET_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">{pad}<sheetData>')
SHEET_TAIL = '</sheetData></worksheet>'


def shared_strings(items, pad=""):
    body = "".join("<si><t>%s</t></si>" % s for s in items)
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">%s%s</sst>' % (body, pad))


def sheet(rows, pad=""):
    out = [SHEET_HEAD.format(pad=pad)]
    for r, cells in enumerate(rows, start=1):
        out.append('<row r="%d">' % r)
        for ref, kind, value in cells:
            out.append('<c r="%s"%s><v>%s</v></c>' % (ref, ' t="%s"' % kind if kind else "", value))
        out.append("</row>")
    out.append(SHEET_TAIL)
    return "".join(out)


# Random words in a comment: deflate cannot shrink them much, so the member's
# compressed data is long enough to be broken in its middle.
def padding(seed):
    rnd = random.Random(seed)
    words = " ".join("".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(8)) for _ in range(2500))
    return "<!-- %s -->" % words


GOOD_ROWS = [[("A1", "s", 0), ("B1", "s", 1)], [("A2", "s", 2), ("B2", None, 3000)]]
GOOD_STRINGS = ["Name", "Cost price", "Rice"]


def members(pad_member=None, strings=GOOD_STRINGS, rows=GOOD_ROWS):
    def pad(name):
        return padding(name) if name == pad_member else ""
    return {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": WORKBOOK.format(pad=pad("xl/workbook.xml")),
        "xl/_rels/workbook.xml.rels": WORKBOOK_RELS.format(pad=pad("xl/_rels/workbook.xml.rels")),
        "xl/styles.xml": STYLES.format(pad=pad("xl/styles.xml")),
        "xl/sharedStrings.xml": shared_strings(strings, pad("xl/sharedStrings.xml")),
        "xl/worksheets/sheet1.xml": sheet(rows, pad("xl/worksheets/sheet1.xml")),
    }


def write_zip(path, files):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text.encode("utf-8"))


def break_member(path, member):
    """Overwrites 64 bytes in the middle of the member's compressed data."""
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(member)
    with open(path, "r+b") as f:
        f.seek(info.header_offset + 26)
        name_len = int.from_bytes(f.read(2), "little")
        extra_len = int.from_bytes(f.read(2), "little")
        start = info.header_offset + 30 + name_len + extra_len
        f.seek(start + info.compress_size // 2)
        f.write(bytes([0xFF, 0x00] * 32))


def write_xfd_every_row():
    rows = [[("A1", "s", 0), ("B1", "s", 1)]] + [[("A%d" % r, "s", 2), ("XFD%d" % r, None, r)]
                                                 for r in range(2, 20002)]
    write_zip(os.path.join(HERE, "xfd_every_row.xlsx"), members(rows=rows))


def main():
    os.makedirs(HERE, exist_ok=True)
    for short, member in [("workbook", "xl/workbook.xml"), ("rels", "xl/_rels/workbook.xml.rels"),
                          ("shared_strings", "xl/sharedStrings.xml"), ("styles", "xl/styles.xml"),
                          ("sheet", "xl/worksheets/sheet1.xml")]:
        path = os.path.join(HERE, "broken_%s.xlsx" % short)
        write_zip(path, members(pad_member=member))
        break_member(path, member)
    write_zip(os.path.join(HERE, "huge_string.xlsx"), members(strings=GOOD_STRINGS + ["a" * 2000000]))
    write_zip(os.path.join(HERE, "many_strings.xlsx"), members(strings=[""] * 1000001))
    wide = [[("A%d" % r, "s", 3), ("B%d" % r, "s", 1)] for r in range(1, 3001)]
    write_zip(os.path.join(HERE, "wide_text.xlsx"), members(strings=GOOD_STRINGS + ["b" * 30000], rows=wide))
    for ref in ["XFD1", "XFE1", "ZZZ1", "ABCD1"]:
        rows = [[("A1", "s", 0), (ref, "s", 1)], [("A2", "s", 2), ("B2", None, 3000)]]
        write_zip(os.path.join(HERE, "column_%s.xlsx" % ref[:-1].lower()), members(rows=rows))
    write_xfd_every_row()
    with open(os.path.join(HERE, "huge_field.csv"), "w") as f:
        f.write("Name,Cost price\n" + "c" * 40000 + ",3000\n")
    with open(os.path.join(HERE, "garbage.xls"), "wb") as f:
        f.write(bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(range(256)) * 8)


if __name__ == "__main__":
    main()
