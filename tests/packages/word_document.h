#pragma once

// The main part of a Word document (word/document.xml) as Word writes the
// plainest paragraphs.

#include <QByteArray>
#include <QString>
#include <vector>

namespace testpackages {

// The namespace declaration of WordprocessingML's "w:" prefix.
extern const char* const kWordNamespace;

struct WordParagraph {
    QString text;
    bool code = false; // in Consolas, as a teacher sets program code
};

// word/document.xml of one paragraph of one run for each, in order.
QByteArray wordDocumentXml(const std::vector<WordParagraph>& paragraphs);

// A .docx package of that part alone, which is all the reader needs.
QByteArray wordDocument(const std::vector<WordParagraph>& paragraphs);

} // namespace testpackages
