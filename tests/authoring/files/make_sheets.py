#!/usr/bin/env python3
"""Writes the sheet test files of this folder: one sheet of questions saved
the ways Excel and WPS save it as text. With python3-openpyxl installed it
also writes the same sheet as sheet.xlsx (not read yet; kept out of git).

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

try:
    import openpyxl
except ImportError:
    openpyxl = None
if openpyxl:
    book = openpyxl.Workbook()
    for row in ROWS:
        book.active.append(row)
    book.save(os.path.join("/tmp", "sheet.xlsx"))
