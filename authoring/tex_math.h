#pragma once

// TeX in a line of an export (GIFT, Moodle XML): \( … \), \[ … \] and
// $$ … $$ as the model's text with raised and lowered runs, for what the
// papers write: ^ and _ (with braces), \frac (a/b), \sqrt (√), \times \div
// \cdot \pm \le \ge \ne \approx \infty \ldots \cdots, \sum \prod \log and the
// like, Greek letters, \left( \right), \text{}. A piece of TeX with anything
// else stays as written, and is named.

#include "question_model.h"

#include <QString>
#include <QStringList>

namespace authoring {

struct MathLine {
    QString text;
    ScriptRuns scripts;
    QStringList unread; // the pieces of TeX left as written, each with its delimiters
};

// The line `text` (with its runs `scripts`, kept where they are) with its TeX drawn.
MathLine texToModel(const QString& text, const ScriptRuns& scripts = {});

// The warning for question `number` whose TeX `unread` stays as written; none when it is empty.
void warnOfUnreadTex(ParsedSource& out, int number, int line, const QStringList& unread);

} // namespace authoring
