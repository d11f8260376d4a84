/*
 * Turns paragraphs into the XML of a Word document's main part, and wraps that part as the single
 * entry of a zip through zipOf, whose exceptions pass to the caller.
 */
#include "word_document.h"

#include "zip_writer.h"

namespace testpackages {

const char* const kWordNamespace =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

QByteArray wordDocumentXml(const std::vector<WordParagraph>& paragraphs) {
    QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") +
                     kWordNamespace + "><w:body>";
    for (const WordParagraph& p : paragraphs) {
        xml += "<w:p><w:r>";
        if (p.code)
            xml += "<w:rPr><w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\"/></w:rPr>";
        // Escaping keeps characters such as < and & from breaking the XML, and xml:space keeps
        // blanks at the ends of a run, such as the indentation of code.
        xml +=
            "<w:t xml:space=\"preserve\">" + p.text.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
    }
    return xml + "</w:body></w:document>";
}

QByteArray wordDocument(const std::vector<WordParagraph>& paragraphs) {
    return zipOf({{"word/document.xml", wordDocumentXml(paragraphs)}});
}

} // namespace testpackages
