/*
 * Builds test packages in memory and cuts one byte string into package parts. zipOf writes the
 * parts with minizip into a temporary folder and reads the finished file back, and workbookOf
 * composes the XML of a one-sheet workbook and passes it to zipOf. Failures come back as an empty
 * array, not as an exception, so callers have to check for one.
 */
#include "test_packages.h"

#include <QFile>
#include <QTemporaryDir>
#include <minizip/zip.h>

namespace testpackages {

std::vector<QByteArray> partsOf(const QByteArray& bytes, int count) {
    // At least one part is made even for a count of 0 or less, so parts[filled] exists below.
    std::vector<QByteArray> parts(size_t(qMax(count, 1)));
    size_t filled = 0;
    for (const QByteArray& piece : bytes.split('\0')) {
        // Splitting a, 0, 0, b at the zero bytes gives a, an empty piece and b; the empty piece
        // moves on to the next part. Once the last part is reached it no longer does, so with a
        // count of 2 any later pair of zero bytes stays inside part 1.
        if (piece.isEmpty() && filled + 1 < parts.size()) {
            ++filled; // two zero bytes: the next part
            continue;
        }
        QByteArray& into = parts[filled];
        // A single zero byte is content: the split took it out, so it is put back between the two
        // pieces it stood between.
        if (!into.isEmpty())
            into += '\0';
        into += piece;
    }
    return parts;
}

QByteArray zipOf(const std::vector<Part>& parts, Packing packing) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return QByteArray();
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return QByteArray();
    bool written = true;
    for (const Part& part : parts) {
        zip_fileinfo info{};
        const int method = packing == Packing::Stored ? 0 : Z_DEFLATED;
        // The first failure makes written false, and the short circuit then skips the minizip
        // calls for the remaining parts.
        written = written &&
                  zipOpenNewFileInZip(zip, part.name.toUtf8().constData(), &info, nullptr, 0,
                                      nullptr, 0, nullptr, method, Z_BEST_COMPRESSION) == ZIP_OK &&
                  zipWriteInFileInZip(zip, part.bytes.constData(), unsigned(part.bytes.size())) ==
                      ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before the && so that it runs after a failed part too. It also writes the
    // zip's central directory, so the file can be read back only after it.
    written = zipClose(zip, nullptr) == ZIP_OK && written;
    QFile file(path);
    if (!written || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray workbookOf(const QByteArray& sheetXml, const QByteArray& sharedStrings,
                      const QByteArray& styles, const QString& sheetName) {
    const QByteArray relationshipType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        relationshipType + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    std::vector<Part> parts = {
        {QStringLiteral("[Content_Types].xml"),
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             relationshipType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"" +
             sheetName.toHtmlEscaped().toUtf8() +
             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
    if (!sharedStrings.isEmpty()) {
        // The ids are fixed, not counted: styles keep rId3 when there are no shared strings, and
        // rId2 is then simply absent.
        relationships += "<Relationship Id=\"rId2\" Type=\"" + relationshipType +
                         "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    }
    if (!styles.isEmpty()) {
        relationships += "<Relationship Id=\"rId3\" Type=\"" + relationshipType +
                         "styles\" Target=\"styles.xml\"/>";
        parts.push_back({QStringLiteral("xl/styles.xml"), styles});
    }
    // Added last because the relationships text grows with each optional part and is closed only
    // here.
    parts.push_back(
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships + "</Relationships>"});
    return zipOf(parts);
}

} // namespace testpackages
