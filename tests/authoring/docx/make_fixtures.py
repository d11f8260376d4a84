#!/usr/bin/python3
# Makes the small Word documents of tst_docx_reader with python-docx (Debian's
# python3-docx and python3-lxml):
#   paper.docx   a page as a teacher writes it: a title, a numbered heading,
#                numbered questions (runs split in the middle of words, a
#                tracked deletion, raised characters, a soft line break),
#                program code in Consolas, a picture (anchored beside the
#                text) with its options in a table, two equations, and an answer key table
#   vector.docx  a question whose picture is an EMF drawing
#   libreoffice.docx  paper.docx opened and saved again by LibreOffice
#                (Debian's libreoffice-writer-nogui and libreoffice-math-nogui,
#                when installed), which splits the runs its own way and writes
#                its own numbering and styles
# Run it from anywhere: python3 make_fixtures.py; the files land beside it.
import io
import os
import shutil
import struct
import subprocess
import tempfile
import zipfile
import zlib

from docx import Document
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls
from docx.shared import Pt

HERE = os.path.dirname(os.path.abspath(__file__))
W = nsdecls("w")
M = 'xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"'


def png(width, height, pixel):
    """A PNG whose pixel (x, y) is the RGB triple pixel(x, y)."""
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def red_square(x, y):
    inside = 10 <= x < 70 and 10 <= y < 50
    return (220, 30, 30) if inside else (255, 255, 255)


def numbering(doc):
    """Lists of our own: questions "1、", headings "一、"."""
    part = doc.part.numbering_part.element
    part.insert(0, parse_xml(
        f'<w:abstractNum {W} w:abstractNumId="90"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
        '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1、"/></w:lvl></w:abstractNum>'))
    part.insert(0, parse_xml(
        f'<w:abstractNum {W} w:abstractNumId="91"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
        '<w:numFmt w:val="chineseCounting"/><w:lvlText w:val="%1、"/></w:lvl></w:abstractNum>'))
    part.append(parse_xml(f'<w:num {W} w:numId="90"><w:abstractNumId w:val="90"/></w:num>'))
    part.append(parse_xml(f'<w:num {W} w:numId="91"><w:abstractNumId w:val="91"/></w:num>'))


def numbered(paragraph, num_id):
    paragraph._p.get_or_add_pPr().append(parse_xml(
        f'<w:numPr {W}><w:ilvl w:val="0"/><w:numId w:val="{num_id}"/></w:numPr>'))
    return paragraph


def raised(paragraph, text):
    paragraph.add_run(text).font.superscript = True


def deleted(paragraph, text):
    paragraph._p.append(parse_xml(
        f'<w:del {W} w:id="1" w:author="教师" w:date="2026-12-01T08:00:00Z">'
        f'<w:r><w:delText>{text}</w:delText></w:r></w:del>'))


def soft_break(paragraph):
    paragraph._p.append(parse_xml(f'<w:r {W}><w:br/></w:r>'))


def math(paragraph, inner):
    paragraph._p.append(parse_xml(f'<m:oMath {M} {W}>{inner}</m:oMath>'))


def mr(text):
    return f'<m:r><m:t>{text}</m:t></m:r>'


def anchored(paragraph):
    """The paragraph's inline picture floated beside the text, as Word anchors one."""
    inline = paragraph._p.xpath(".//wp:inline")[0]
    anchor = parse_xml(
        f'<wp:anchor {nsdecls("wp")} distT="0" distB="0" distL="114300" distR="114300" '
        'simplePos="0" relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" '
        'allowOverlap="1"><wp:simplePos x="0" y="0"/>'
        '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
        '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
        '</wp:anchor>')
    extent, doc_pr, frame, graphic = (inline.find(f"{{{inline.nsmap['wp']}}}{n}") if n != "graphic"
                                      else inline.find("{http://schemas.openxmlformats.org/"
                                                       "drawingml/2006/main}graphic")
                                      for n in ("extent", "docPr", "cNvGraphicFramePr", "graphic"))
    anchor.append(extent)
    anchor.append(parse_xml(f'<wp:wrapSquare {nsdecls("wp")} wrapText="bothSides"/>'))
    for child in (doc_pr, frame, graphic):
        if child is not None:
            anchor.append(child)
    inline.getparent().replace(inline, anchor)


def code(doc, line):
    p = doc.add_paragraph()
    run = p.add_run(line)
    run.font.name = "Consolas"
    run.font.size = Pt(10)
    return p


def paper():
    doc = Document()
    numbering(doc)
    doc.add_paragraph("七年级信息技术模拟卷", style="Title")
    numbered(doc.add_paragraph("单项选择题", style="Heading 1"), 91)

    q = numbered(doc.add_paragraph(), 90)
    q.add_run("计算机")
    q.add_run("中 1 KB 等于 2")
    raised(q, "10")
    deleted(q, "（删去的字）")
    q.add_run(" 字节，1 MB 等于多少字节？")
    o = doc.add_paragraph("A．2")
    raised(o, "10")
    o.add_run("\tB．2")
    raised(o, "20")
    o.add_run("\tC．10")
    raised(o, "6")
    o.add_run("\tD．1024")

    numbered(doc.add_paragraph("下面程序的输出是什么？"), 90)
    for line in ["#include <cstdio>", "int main() {", "    int s = 0;",
                 "    for (int i = 1; i <= 4; i++)", "        s += i;"]:
        code(doc, line)
    doc.add_paragraph()  # a blank line inside the code
    for line in ['    printf("%d", s);', "    return 0;", "}"]:
        code(doc, line)
    for option in ["A．4", "B．6", "C．10", "D．24"]:
        doc.add_paragraph(option)

    q = numbered(doc.add_paragraph("下图中长方形是什么颜色？"), 90)
    soft_break(q)
    q.add_run("（看图作答）")
    doc.add_picture(io.BytesIO(png(80, 60, red_square)))
    anchored(doc.paragraphs[-1])
    table = doc.add_table(rows=2, cols=2)
    for cell, option in zip(table._cells, ["A．红色", "B．蓝色", "C．绿色", "D．黄色"]):
        cell.text = option

    q = numbered(doc.add_paragraph("若 "), 90)
    math(q, '<m:sSup><m:e>' + mr("x") + '</m:e><m:sup>' + mr("2") + '</m:sup></m:sSup>' +
         mr("=") + '<m:f><m:num>' + mr("1") + '</m:num><m:den>' + mr("4") + '</m:den></m:f>')
    q.add_run("，且 x > 0，则 x 等于")
    for letter, inner in [("A", '<m:f><m:num>' + mr("1") + '</m:num><m:den>' + mr("2") +
                           '</m:den></m:f>'),
                          ("B", mr("2")),
                          ("C", '<m:rad><m:radPr><m:degHide m:val="1"/></m:radPr><m:deg/>'
                           '<m:e>' + mr("2") + '</m:e></m:rad>'),
                          ("D", mr("4"))]:
        o = doc.add_paragraph(f"{letter}．")
        math(o, inner)

    q = numbered(doc.add_paragraph(), 90)
    math(q, '<m:nary><m:naryPr><m:chr m:val="∑"/></m:naryPr><m:sub>' + mr("i=1") +
         '</m:sub><m:sup>' + mr("10") + '</m:sup><m:e>' + mr("i") + '</m:e></m:nary>')
    q.add_run(" 的值是")
    o = doc.add_paragraph("A．45\tB．55\tC．100\tD．110")

    doc.add_paragraph("参考答案")
    key = doc.add_table(rows=2, cols=6)
    for cell, text in zip(key._cells, ["题号", "1", "2", "3", "4", "5",
                                       "答案", "B", "C", "A", "A", "B"]):
        cell.text = text
    doc.save(os.path.join(HERE, "paper.docx"))


def vector():
    doc = Document()
    doc.add_paragraph("1．图中是什么图形？")
    doc.add_picture(io.BytesIO(png(8, 8, red_square)))
    doc.add_paragraph("A．圆\tB．长方形\tC．三角形\tD．梯形")
    doc.add_paragraph("答案：B")
    out = io.BytesIO()
    doc.save(out)
    # The picture's part holds an EMF drawing instead, as Word stores one.
    emf = struct.pack("<II", 1, 108) + b"\0" * 32 + b" EMF" + b"\0" * 64
    with zipfile.ZipFile(io.BytesIO(out.getvalue())) as source, \
            zipfile.ZipFile(os.path.join(HERE, "vector.docx"), "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            target.writestr(item, emf if item.filename.startswith("word/media/") else data)


def libreoffice():
    soffice = shutil.which("soffice")
    if not soffice:
        print("no soffice: libreoffice.docx is left as it is")
        return
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "libreoffice.docx")
        shutil.copy(os.path.join(HERE, "paper.docx"), source)
        out = os.path.join(work, "out")
        subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", "docx:MS Word 2007 XML", "--outdir", out, source],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "libreoffice.docx"), os.path.join(HERE, "libreoffice.docx"))


paper()
vector()
libreoffice()
