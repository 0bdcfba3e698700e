#!/usr/bin/env python3
"""Writes the spreadsheet files the import tests read.

Run from this folder with Debian's python3 (packages python3-openpyxl and
libreoffice-calc-nogui):  /usr/bin/python3 make_files.py

- book_openpyxl.xlsx: written by openpyxl (inline strings, a boolean, a date, a formula without a cached value, 3000
  stored as a real, 1e21, 1.5e-7, sparse cells, an empty first sheet and a
  third sheet that must be ignored);
- book_libreoffice.xlsx and book_libreoffice.xls: the same book saved again
  by LibreOffice (shared strings, cached formula values);
- book_boolerr.xls: book_libreoffice.xls with its booleans as Excel stores them;
- the CSV files, byte for byte as written below;
- corrupt.xlsx: the first half of book_openpyxl.xlsx.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
HEADERS = ["Name", "Cost price", "Selling price", "Quantity", "Low stock alert",
           "Category", "Unit", "Min price", "IMEI", "Notes"]


def write_book(path):
    wb = openpyxl.Workbook()
    wb.active.title = "Empty"
    ws = wb.create_sheet("Products")
    ws.append(HEADERS)
    ws.append(["Rice 5kg", 3000, 3500, 20, 5, "Food", "bag", 3200, None, None])
    ws.append(["INLINE", 3000.0, 2500, None, None, None, None, None, None, True])
    ws.append(["Samsung A14", 80000, 95000, 1, None, "Phones", None, None,
               "35-6938-0356-43809", datetime.datetime(2024, 3, 15)])
    ws.append(["Sum", "=B2+B3", 1e21, 1.5e-7, -3, None, None, None, None, False])
    ws.append([])
    ws["A7"] = "  Sparse  "
    ws["C7"] = 100
    ws["L7"] = "far"
    later = wb.create_sheet("Later")
    later.append(["Never", "read"])
    later.append(["x", "y"])
    wb.save(path)
    # Put in by hand: text with blanks around it and a non-ASCII letter (A3),
    # and 3000 stored as a real as other writers do (B3; openpyxl writes
    # "3000" for 3000.0).
    tmp = path + ".tmp"
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet2.xml":
                text = data.decode()
                start = text.index('<c r="A3"')
                end = text.index("</c>", start) + len("</c>")
                text = (text[:start] + '<c r="A3" t="inlineStr"><is><t xml:space="preserve">'
                        '  Savon \u00e0 l\'huile </t></is></c>' + text[end:])
                text = text.replace('<c r="B3" t="n"><v>3000</v></c>', '<c r="B3" t="n"><v>3000.0</v></c>')
                data = text.encode()
            dst.writestr(item, data)
    os.replace(tmp, path)


def libreoffice_copy(source, target, filter_name):
    out = tempfile.mkdtemp()
    ext = os.path.splitext(target)[1][1:]
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + out + "/profile",
                    "--convert-to", ext + ":" + filter_name, "--outdir", out, source],
                   check=True, stdout=subprocess.DEVNULL)
    produced = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + ext)
    shutil.copyfile(produced, target)
    shutil.rmtree(out)


CSV_FILES = {
    "bom_crlf.csv": b"\xef\xbb\xbfName,Cost price,Selling price\r\nRice,3000,3500\r\nOil,1000,1200\r\n",
    "lone_cr.csv": b"Name,Cost,Price\rRice,3000,3500\rOil,1000,1200",
    "quoting.csv": (b'Name,Cost,Price,Note\n'
                    b'"Rice, 5kg",3000,3500,"say ""hi"""\n'
                    b'"Two\nlines",1,2,x\n'
                    b'Broken "quote,5,6,y\n'
                    b'"Open end"tail,7,8,z\n'),
    "ragged.csv": b"Name,Cost,Price\nShort,1\nLong,1,2,3,4\n\n  ,  ,\nLast,5,6\n",
    "bad_utf8.csv": b"Name,Cost,Price\nCaf\xe9,1,2\n",
    "header_only.csv": b"Name,Cost price,Selling price\n",
    "blank_lines.csv": b"\n  \n , ,\n",
    "empty.csv": b"",
    "stock.txt": b"Name,Cost price,Selling price\nRice,3000,3500\n",
}


def write_boolerr_book(src, dst):
    """book_boolerr.xls: book_libreoffice.xls with its two boolean cells, which
    LibreOffice stores as the formulas TRUE() and FALSE(), stored as BOOLERR
    records instead, as Excel stores a boolean. Each 28-byte formula record
    becomes a BOOLERR record and a 12-byte record of an unassigned type that
    readers skip, so no offset in the file moves."""
    import struct
    d = bytearray(open(src, "rb").read())
    ssz = 1 << struct.unpack_from("<H", d, 30)[0]
    mssz = 1 << struct.unpack_from("<H", d, 32)[0]
    nfat = struct.unpack_from("<I", d, 44)[0]
    difat = list(struct.unpack_from("<109I", d, 76))

    def secoff(i):
        return 512 + i * ssz
    fat = []
    for s in difat[:nfat]:
        fat += list(struct.unpack_from("<%dI" % (ssz // 4), d, secoff(s)))

    def chain(s):
        offs = []
        while s < 0xFFFFFFFA:
            offs += range(secoff(s), secoff(s) + ssz)
            s = fat[s]
        return offs
    directory = bytes(d[o] for o in chain(struct.unpack_from("<I", d, 48)[0]))
    mini = chain(struct.unpack_from("<I", directory, 116)[0])
    mf = bytes(d[o] for o in chain(struct.unpack_from("<I", d, 60)[0]))
    minifat = list(struct.unpack("<%dI" % (len(mf) // 4), mf))
    start, size = struct.unpack_from("<II", directory, 128 + 116)  # the Workbook stream, in the mini stream
    offs, s = [], start
    while s < 0xFFFFFFFA:
        offs += mini[s * mssz:(s + 1) * mssz]
        s = minifat[s]
    offs = offs[:size]
    wb = bytearray(d[o] for o in offs)
    pos = 0
    while pos + 4 <= len(wb):
        kind, length = struct.unpack_from("<HH", wb, pos)
        if kind == 0x0006 and length == 24 and wb[pos + 10] == 1 and wb[pos + 16] == 0xFF:
            row, col, xf = struct.unpack_from("<HHH", wb, pos + 4)
            wb[pos:pos + 28] = (struct.pack("<HHHHHBB", 0x0205, 8, row, col, xf, wb[pos + 12], 0) +
                                struct.pack("<HH", 0x0FFF, 12) + bytes(12))
        pos += 4 + length
    for i, o in enumerate(offs):
        d[o] = wb[i]
    with open(dst, "wb") as f:
        f.write(d)


def main():
    book = os.path.join(HERE, "book_openpyxl.xlsx")
    write_book(book)
    libreoffice_copy(book, os.path.join(HERE, "book_libreoffice.xlsx"), "Calc MS Excel 2007 XML")
    libreoffice_copy(book, os.path.join(HERE, "book_libreoffice.xls"), "MS Excel 97")
    write_boolerr_book(os.path.join(HERE, "book_libreoffice.xls"), os.path.join(HERE, "book_boolerr.xls"))
    for name, data in CSV_FILES.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    with open(book, "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "corrupt.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    main()
