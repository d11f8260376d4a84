#pragma once

// A zip package made of the parts given, as an office suite would save one.

#include <QByteArray>
#include <QString>
#include <vector>

namespace testpackages {

struct Part {
    QString name; // "word/document.xml"
    QByteArray bytes;
};

enum class Packing { Deflated, Stored };

// `bytes` cut into `count` parts where two zero bytes stand, as the fuzz
// targets take the parts of a package from one input; missing parts are empty.
std::vector<QByteArray> partsOf(const QByteArray& bytes, int count);

// The package's bytes; empty when it could not be written.
QByteArray zipOf(const std::vector<Part>& parts, Packing packing = Packing::Deflated);

// A workbook of one sheet named `sheetName`: its sheet part is `sheetXml`
// (a <worksheet>), with `sharedStrings` and `styles` parts when not empty.
QByteArray workbookOf(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                      const QByteArray& styles = {},
                      const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace testpackages
