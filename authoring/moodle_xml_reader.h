#pragma once

// A Moodle XML export (<quiz>), read with QXmlStreamReader. Taken into the
// bank: multichoice with one right answer (fraction="100") and two to four
// options, and truefalse as the two options 正确 / 错误. Left out, each told
// in a skipped line: multichoice with more than four options or several right
// answers (by name), every other type (one line per type with its count);
// categories are skipped silently. Question and option text is HTML as in
// GIFT (gift_html.h); a picture "@@PLUGINFILE@@/name" is the question's own
// <file name="name" encoding="base64">; feedback is not read. A DTD, an
// entity or elements nested deeper than an export's are refused in one line.

#include "question_model.h"

#include <QStringList>

namespace authoring {

// Whether the first element of `lines` is <quiz>.
bool isMoodleXml(const QStringList& lines);

ParsedSource parseMoodleXmlSource(const QStringList& lines);

} // namespace authoring
