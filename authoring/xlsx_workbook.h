#pragma once

// The parts of an Excel or WPS workbook (.xlsx) that hold no cells: its
// sheets in the order of their tabs and the part each is in, where its
// shared strings and styles are, and the text of a string as Excel stores it.

#include "package_xml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

struct XlsxSheet {
    QString name;
    QString part; // "xl/worksheets/sheet1.xml"
    bool hidden = false;
};

struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;
    QString sharedStringsPart; // empty when it has none
    QString stylesPart;        // empty when it has none
};

// The relationships part of `part`: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
QString relationshipsPartOf(const QString& part);

// The workbook part a package's _rels/.rels names; "xl/workbook.xml" when it names none.
QString workbookPart(const QByteArray& packageRelationships, QString& problem);

// The workbook `workbookPart` with its relationships part read.
XlsxWorkbook readWorkbook(const QByteArray& workbook, const QString& workbookPart,
                          const QByteArray& relationships, QString& problem);

// The strings of a shared strings part, by index.
QStringList readSharedStrings(const QByteArray& bytes, const QString& partName, QString& problem);

// The text of the string element just started (<si>, <is>), read through its
// end: its runs joined, phonetic guides (<rPh>) left out, Excel's escapes of
// control characters (_x000D_) read, line breaks as '\n'.
QString readStringItem(PartXml& part);

} // namespace authoring
