/*
 * Composes the XML parts of a one-sheet workbook and has zipOf pack them. Each optional part needs
 * both an entry and a relationship that points to it, so the two are added together.
 */
#include "workbook.h"

#include "zip_writer.h"

namespace testpackages {

namespace {

// Left open: whoever uses it appends the relationships and then the closing tag.
const QByteArray kRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// The type is just the last segment of the relationship URL, such as worksheet. The arguments go
// in unescaped, so they must be plain XML attribute text.
QByteArray relationship(const char* id, const char* type, const char* target) {
    return QByteArray("<Relationship Id=\"") + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"/>";
}

} // namespace

QByteArray workbookOf(const QByteArray& sheetXml, const QByteArray& sharedStrings,
                      const QByteArray& styles, const QString& sheetName) {
    // rId1 here is the id that the sheet element in xl/workbook.xml refers to. The rId1 in
    // _rels/.rels is separate, since ids count within their own relationships part.
    QByteArray workbookRelationships =
        kRelationships + relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    std::vector<ZipEntry> entries = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", kRelationships + relationship("rId1", "officeDocument", "xl/workbook.xml") +
                            "</Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"" +
             sheetName.toHtmlEscaped().toUtf8() +
             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isEmpty()) {
        workbookRelationships += relationship("rId2", "sharedStrings", "sharedStrings.xml");
        entries.push_back({"xl/sharedStrings.xml", sharedStrings});
    }
    if (!styles.isEmpty()) {
        workbookRelationships += relationship("rId3", "styles", "styles.xml");
        entries.push_back({"xl/styles.xml", styles});
    }
    // Packed last, once the optional parts have added their relationships.
    entries.push_back({"xl/_rels/workbook.xml.rels", workbookRelationships + "</Relationships>"});
    return zipOf(entries);
}

} // namespace testpackages
