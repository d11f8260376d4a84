#pragma once

// The HTML that Moodle writes into the [html] stems and options of a GIFT
// export, as the lines of a question.

#include "question_model.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

struct HtmlLine {
    bool code = false;  // from <pre>, or a line that is all <code>
    QString text;       // code keeps its blanks; text has them collapsed and trimmed
    ScriptRuns scripts; // from <sub> and <sup>
    int rawLine = 0;    // line breaks in the HTML before the line's first character
};

struct HtmlText {
    std::vector<HtmlLine> lines;
    QStringList pictures; // the src of every <img>, in order
};

// Tags go: <br>, paragraphs, list items and the like end a line; <pre> is
// code line by line; a line that holds nothing but <code> is code; <sub> and
// <sup> become script runs; entities are decoded; <script> and <style>
// vanish with their content; empty text lines are dropped.
HtmlText htmlToText(const QString& html);

// An option's HTML as one line: its lines joined with a blank.
HtmlLine htmlToOneLine(const QString& html);

} // namespace authoring
