#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace authoring {

// When a file given as a question source is plainly something else (empty, a
// Word, WPS, Excel or PDF document, a zip archive, a picture or a question
// bank, as the detector finds it): one line saying what it is and what to do
// instead. `fileName`, when known, tells an old Word document from a WPS one
// (.doc, .wps) and an Excel workbook from a WPS one (.xls, .et): their bytes are alike.
std::optional<QString> notAQuestionFile(const QByteArray& bytes,
                                        const QString& fileName = QString());

} // namespace authoring
