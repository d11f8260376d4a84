#!/usr/bin/env python3
"""Writes the sheet test files of this folder: one sheet of questions saved
the ways Excel and WPS save it as text, and as .xlsx files (this needs
python3-openpyxl and LibreOffice Calc, libreoffice-calc-nogui).

    python3 tests/authoring/files/make_sheets.py
"""
import csv
import io
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [
    ["题型", "题目", "选项A", "选项B", "选项C", "选项D", "答案", "解析", "分值"],
    ["单选题", "下面程序输出什么？\nint main() {\n    cout << 1 + 2;\n}", "1", "2", "3", "12",
     "C", "加法", "2"],
    ["判断题", "1 是质数。", "", "", "", "", "B", "", ""],
    ["单选", "二进制数 1010 等于十进制的", "8", "10", "12", "“14”", "B", "", ""],
]


def text(delimiter):
    out = io.StringIO()
    csv.writer(out, delimiter=delimiter, lineterminator="\r\n").writerows(ROWS)
    return out.getvalue()


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


write("sheet-utf8-bom.csv", b"\xef\xbb\xbf" + text(",").encode("utf-8"))  # CSV UTF-8
write("sheet-gbk.csv", text(",").encode("gbk"))  # CSV on a Chinese Windows
write("sheet-semicolon.csv", text(";").encode("utf-8"))  # a European list separator
write("sheet-unicode-text.txt", b"\xff\xfe" + text("\t").encode("utf-16-le"))  # Unicode 文本

# The same sheet as Excel's own file (.xlsx), as openpyxl writes it and as
# LibreOffice saves it again; a workbook with more in it made the same two
# ways; and one written part by part, as other programs write them.
import openpyxl  # python3-openpyxl
import shutil
import subprocess
import tempfile
import zipfile


def libreoffice_saved(book, name):
    """`book` saved by LibreOffice Calc as `name` in this folder."""
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "openpyxl.xlsx")
        book.save(source)
        out = os.path.join(tmp, "out")
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx", "--outdir", out, source],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "openpyxl.xlsx"), os.path.join(HERE, name))


sheet = openpyxl.Workbook()
for row in ROWS:
    sheet.active.append(row)
sheet.save(os.path.join(HERE, "sheet.xlsx"))
libreoffice_saved(sheet, "sheet-libreoffice.xlsx")

book = openpyxl.Workbook()
notes = book.active
notes.title = "说明"
notes.append(["本工作簿第二页起是题目。"])
single = book.create_sheet("单选题")
single.append(["2024 年信息学模拟题"])
single.merge_cells("A1:H1")
single.append(["题型", "题目", "选项A", "选项B", "选项C", "选项D", "答案", "分值"])
single.append(["单选", "下面程序输出什么？\nint main() {\n    cout << 7 / 2;\n}", 3, 3.5, 4, 7,
               "A", 2])
single.append([None, "下列各数中最大的是（  ）。", "=0.1+0.2", 0.5, 1234567, 3.14159, "C", 2])
single.merge_cells("A3:A5")
single["D4"].number_format = "0%"
single["E4"].number_format = "#,##0"
single["F4"].number_format = "0.00"
single.append([None, "在 C++ 中，表达式 1 < 2 的值是（  ）。", True, False, "1", "0", "A", 2])
single.append(["多选", "下列属于输入设备的有（  ）。", "键盘", "鼠标", "显示器", "打印机", "AB",
               2])
single.append([])
single.append(["单选", "二进制数 1010 等于十进制的（  ）。", 8, 10, 12, 14, "B", 2])
second = book.create_sheet("第二部分")
second.append(["题干", "A", "B", "C", "D", "正确答案"])
second.append(["1 KB 等于多少字节？", 1000, 1024, 512, 2048, "B"])
draft = book.create_sheet("草稿")
draft.append(["题目", "选项A", "选项B", "答案"])
draft.append(["还没写完的题", "x", "y", "A"])
draft.sheet_state = "hidden"
libreoffice_saved(book, "workbook-libreoffice.xlsx")

# Written part by part: a namespace prefix on every element, shared strings
# with runs, a phonetic guide and an escaped carriage return, cells without
# references, a formula's text, a format of the workbook's own, parts under
# other names.
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
STRINGS = [
    "<x:si><x:t>题目</x:t></x:si>",
    "<x:si><x:t>选项A</x:t></x:si>",
    "<x:si><x:t>选项B</x:t></x:si>",
    "<x:si><x:t>选项C</x:t></x:si>",
    "<x:si><x:t>选项D</x:t></x:si>",
    "<x:si><x:t>答案</x:t></x:si>",
    "<x:si><x:r><x:t xml:space=\"preserve\">执行下面的程序段，</x:t></x:r><x:r><x:rPr><x:b/></x:rPr>"
    "<x:t>输出</x:t></x:r><x:r><x:t>是（  ）。_x000D_\nint s = 0;_x000D_\n"
    "for (int i = 1; i &lt;= 4; i++) s += i;_x000D_\ncout &lt;&lt; s;</x:t></x:r></x:si>",
    "<x:si><x:t>重庆</x:t><x:rPh sb=\"0\" eb=\"1\"><x:t>chong</x:t></x:rPh>"
    "<x:phoneticPr fontId=\"1\"/></x:si>",
]
SHEET = (
    "<x:worksheet xmlns:x=\"" + MAIN + "\"><x:sheetData>"
    "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
    "<x:c t=\"s\"><x:v>2</x:v></x:c><x:c t=\"s\"><x:v>3</x:v></x:c>"
    "<x:c t=\"s\"><x:v>4</x:v></x:c><x:c t=\"s\"><x:v>5</x:v></x:c></x:row>"
    "<x:row><x:c t=\"s\"><x:v>6</x:v></x:c><x:c><x:v>6</x:v></x:c>"
    "<x:c s=\"1\"><x:v>10</x:v></x:c><x:c t=\"str\"><x:f>\"1\"&amp;\"5\"</x:f><x:v>15</x:v></x:c>"
    "<x:c t=\"b\"><x:v>0</x:v></x:c><x:c t=\"inlineStr\"><x:is><x:t>C</x:t></x:is></x:c></x:row>"
    "<x:row r=\"4\"><x:c r=\"A4\" t=\"s\"><x:v>7</x:v></x:c><x:c r=\"B4\"><x:v>1</x:v></x:c>"
    "<x:c r=\"C4\"><x:v>2</x:v></x:c><x:c r=\"D4\"><x:v>3</x:v></x:c><x:c r=\"E4\"><x:v>4</x:v></x:c>"
    "<x:c r=\"F4\" t=\"inlineStr\"><x:is><x:t>A</x:t></x:is></x:c></x:row>"
    "</x:sheetData></x:worksheet>")
STYLES = ("<x:styleSheet xmlns:x=\"" + MAIN + "\"><x:numFmts count=\"1\">"
          "<x:numFmt numFmtId=\"176\" formatCode=\"0.0&quot;分&quot;\"/></x:numFmts>"
          "<x:cellXfs count=\"2\"><x:xf numFmtId=\"0\"/><x:xf numFmtId=\"176\"/></x:cellXfs>"
          "</x:styleSheet>")
with zipfile.ZipFile(os.path.join(HERE, "workbook-parts.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/"
               "package/2006/content-types\"/>")
    z.writestr("_rels/.rels", "<Relationships xmlns=\"" + PKG + "\"><Relationship Id=\"r1\" "
               "Type=\"" + REL + "/officeDocument\" Target=\"xl/book.xml\"/></Relationships>")
    z.writestr("xl/book.xml", "<x:workbook xmlns:x=\"" + MAIN + "\" xmlns:r=\"" + REL + "\">"
               "<x:sheets><x:sheet name=\"题\" sheetId=\"1\" r:id=\"s\"/></x:sheets></x:workbook>")
    z.writestr("xl/_rels/book.xml.rels", "<Relationships xmlns=\"" + PKG + "\">"
               "<Relationship Id=\"s\" Type=\"" + REL + "/worksheet\" Target=\"sheets/one.xml\"/>"
               "<Relationship Id=\"t\" Type=\"" + REL + "/sharedStrings\" Target=\"text.xml\"/>"
               "<Relationship Id=\"u\" Type=\"" + REL + "/styles\" Target=\"look.xml\"/>"
               "</Relationships>")
    z.writestr("xl/sheets/one.xml", SHEET)
    z.writestr("xl/text.xml", "<x:sst xmlns:x=\"" + MAIN + "\">" + "".join(STRINGS) + "</x:sst>")
    z.writestr("xl/look.xml", STYLES)
