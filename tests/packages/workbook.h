#pragma once

// An Excel workbook (.xlsx) of one sheet, as the plainest writer saves one.

#include <QByteArray>
#include <QString>

namespace testpackages {

// A workbook of one sheet named `sheetName`: its sheet part is `sheetXml`
// (a <worksheet>), with `sharedStrings` and `styles` parts when not empty.
// Throws std::runtime_error when it cannot be written.
QByteArray workbookOf(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                      const QByteArray& styles = {},
                      const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace testpackages
