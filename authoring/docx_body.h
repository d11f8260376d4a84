#pragma once

// The body of a .docx (word/document.xml) as the paragraphs a teacher sees:
// the text of each, its automatic number in front, however the office suite
// split it into runs; tracked deletions left out; which paragraphs are code
// (a monospaced face or a code style) or headings; the pictures each holds.
// A table gives one paragraph a row, its cells side by side; an answer key
// table (题号 / 答案 rows) gives its pairs "1．C　2．A".

#include "docx_numbering.h"
#include "docx_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace authoring {

struct DocxParagraph {
    int place = 0; // from 1: the paragraph (a table's row) in the document
    DocxText text; // line breaks as '\n', tabs as '\t'
    bool code = false;
    bool heading = false;
    QStringList pictures; // relationship ids (r:embed) in order
};

// What the document's styles (word/styles.xml) say of a style id.
struct DocxStyles {
    std::set<QString> code;    // a code style or a monospaced one
    std::set<QString> heading; // 标题 1, Heading 2, Title
    // The list a paragraph style numbers its paragraphs in ("List Number"):
    // numId, level.
    std::map<QString, std::pair<int, int>> numbering;
    static DocxStyles read(const QByteArray& part, QString& problem);
};

std::vector<DocxParagraph> readDocxBody(const QByteArray& document, const DocxStyles& styles,
                                        DocxNumbering& numbering, QString& problem);

} // namespace authoring
