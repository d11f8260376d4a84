/*
 * Decides what a question file is in two stages: by signatures in its bytes, and for text by
 * counting the marks of each text form over its lines. The byte stage takes the first signature
 * that fits, with plain text as what remains. The line stage first asks for kinds that declare
 * themselves, then lets the form with strictly the highest count win, so a tie gives no answer.
 */
#include "format_detection.h"

#include "csv_reader.h"
#include "moodle_xml_reader.h"
#include "paste_lines.h"
#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

namespace {

bool startsWith(const QByteArray& bytes, const char* magic, int size) {
    return bytes.startsWith(QByteArray::fromRawData(magic, size));
}

// A name as an OLE compound file (.doc, .xls, .wps, .et) stores it in its directory.
bool holdsUtf16Name(const QByteArray& bytes, const char* name) {
    QByteArray utf16;
    // Each character is followed by a zero byte, low byte first: "Book" is searched as B 0 o 0 o 0
    // k 0. This holds for ASCII names only.
    for (const char* c = name; *c; ++c)
        utf16.append(*c).append('\0');
    return bytes.contains(utf16);
}

FileKind compoundDocument(const QByteArray& bytes) {
    if (holdsUtf16Name(bytes, "WordDocument"))
        return FileKind::WordDocument;
    // Both names are needed: the search minds case, and "Workbook" with its small b does not
    // contain "Book".
    if (holdsUtf16Name(bytes, "Workbook") || holdsUtf16Name(bytes, "Book"))
        return FileKind::Workbook;
    return FileKind::OfficeDocument;
}

FileKind zipArchive(const QByteArray& bytes) {
    // The names of an Office Open XML package's parts are stored in plain text.
    if (bytes.contains("word/"))
        return FileKind::WordPackage;
    if (bytes.contains("xl/"))
        return FileKind::SheetPackage;
    if (bytes.contains("ppt/"))
        return FileKind::SlidesPackage;
    return FileKind::Zip;
}

bool isBank(const QByteArray& bytes) {
    // Both names are 15 characters long and follow the first four bytes; a shorter file gives a
    // shorter piece and matches neither.
    const QByteArray kind = bytes.mid(4, 15);
    return kind == "Standard Jet DB" || kind == "Standard ACE DB";
}

bool onlyBlanks(const QByteArray& bytes) {
    QByteArray rest = bytes;
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest.remove(0, 3);
    else if (rest.startsWith("\xFF\xFE") || rest.startsWith("\xFE\xFF"))
        rest.remove(0, 2);
    for (const char c : rest) {
        // Zero bytes count as blank because a space or line break in UTF-16 carries one. Without
        // that, a blank UTF-16 file would be taken for text.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            return false;
    }
    return true;
}

} // namespace

FileKind fileKind(const QByteArray& bytes) {
    if (onlyBlanks(bytes))
        return FileKind::Empty;
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return compoundDocument(bytes);
    if (startsWith(bytes, "PK\x03\x04", 4))
        return zipArchive(bytes);
    if (bytes.startsWith("%PDF-"))
        return FileKind::Pdf;
    if (bytes.startsWith("{\\rtf"))
        return FileKind::Rtf;
    if (isBank(bytes))
        return FileKind::Bank;
    if (startsWith(bytes, "\x89PNG", 4) || startsWith(bytes, "\xFF\xD8\xFF", 3) ||
        bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return FileKind::Picture;
    return FileKind::Text;
}

std::optional<SourceFormat> packageFormat(const QByteArray& bytes) {
    switch (fileKind(bytes)) {
    case FileKind::WordPackage:
        return SourceFormat::Docx;
    case FileKind::SheetPackage:
        return SourceFormat::Xlsx;
    default:
        return std::nullopt;
    }
}

std::optional<SourceFormat> detectFormat(const QStringList& lines) {
    // Kinds that say what they are in their first element or rows.
    if (isMoodleXml(lines))
        return SourceFormat::MoodleXml;
    if (isCsvSheet(lines))
        return SourceFormat::Csv;
    static const QRegularExpression questionHead(QStringLiteral("^###\\s*\\S"));
    // An opening brace that is not escaped, followed by = or ~. The blanks between may include a
    // line break, which is why the lines are joined before this is matched.
    static const QRegularExpression answerBlock(QStringLiteral("(?<!\\\\)\\{\\s*[=~]"));
    int heads = 0;
    int answers = 0;
    int blocks = 0;
    int numbered = 0;    // "1．" "（2）": a paper pasted from Word
    int keyHeadings = 0; // "参考答案"
    int firstOptions = 0;
    QString joined;
    for (const QString& line : lines) {
        // Left out of every count, and of the joined text too, so commented-out questions do not
        // sway the result.
        if (line.startsWith(QLatin1String("//")))
            continue; // a GIFT comment
        heads += questionHead.match(line).hasMatch() ? 1 : 0;
        answers += answerOnLine(line) ? 1 : 0;
        numbered += numberedLine(line) ? 1 : 0;
        keyHeadings += answerKeyHeading(line) ? 1 : 0;
        const std::vector<OptionLine> options = optionsOnLine(line);
        // Counts lines whose first option is the first letter, roughly one for each set of options
        // however many lines the set takes.
        firstOptions += !options.empty() && options.front().index == 0 ? 1 : 0;
        joined += line + QLatin1Char('\n');
    }
    QRegularExpressionMatchIterator it = answerBlock.globalMatch(joined);
    while (it.hasNext()) {
        it.next();
        ++blocks;
    }
    const int best = qMax(heads, qMax(answers, blocks));
    // With no heads, answers or blocks, options alone are not enough: they need a numbered line or
    // an answer key heading beside them.
    if (best == 0) // a pasted paper with its answers in a key after the questions
        return firstOptions > 0 && (numbered > 0 || keyHeadings > 0)
                   ? std::optional<SourceFormat>(SourceFormat::Aiken)
                   : std::nullopt;
    // The winner must beat both others: 5 heads against 2 answer lines is ours, but 3 heads
    // against 3 answer lines matches none of these tests.
    if (heads == best && answers < best && blocks < best)
        return SourceFormat::Chengxiu;
    if (answers == best && heads < best && blocks < best)
        return SourceFormat::Aiken;
    if (blocks == best && heads < best && answers < best)
        return SourceFormat::Gift;
    return std::nullopt;
}

} // namespace authoring
