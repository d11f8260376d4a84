#pragma once

// Questions and problems of a reading written as one line each, for tests
// that compare them with the lines expected.

#include "authoring/question_model.h"

#include <QString>
#include <QStringList>

namespace support {

// A question as "stem | options… | answer"; stem lines joined by "/", code
// lines marked "|".
QString described(const authoring::SourceQuestion& q);
QStringList describedAll(const authoring::ParsedSource& parsed);

// Each problem as "question:line:text".
QStringList problemsOf(const authoring::ParsedSource& parsed);

} // namespace support
