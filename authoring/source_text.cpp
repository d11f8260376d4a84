/*
 * Turns a file's bytes into lines, or into one problem saying why it cannot. Input is refused by
 * its kind, then for an encoding that does not fit, then for holding only blanks.
 */
#include "source_text.h"

#include "not_a_question_file.h"

#include "runtime/text_decoding.h"

namespace authoring {

namespace {

SourceText unreadable(const QString& why) {
    SourceText text;
    text.readable = false;
    text.problems.push_back({0, 0, why});
    return text;
}

} // namespace

SourceText decodeSource(const QByteArray& bytes, const QString& fileName) {
    if (const std::optional<QString> kind = notAQuestionFile(bytes, fileName))
        return unreadable(*kind);
    const std::optional<rtl::DetectedText> decoded = rtl::decodeDetected(bytes);
    if (!decoded || decoded->text.contains(QChar(0)))
        return unreadable(
            QStringLiteral("读不懂文件的文字：它不是 UTF-8、UTF-16 或 GBK（GB18030）编码的纯文本。"
                           "请用记事本打开，“另存为”时编码选 UTF-8，再试。"));
    // The dereference relies on notAQuestionFile having a reason for empty bytes.
    if (decoded->text.trimmed().isEmpty())
        return unreadable(*notAQuestionFile(QByteArray()));

    QString unified = decoded->text;
    // The pair goes first: replacing "\r" first would make two line ends of each "\r\n" and shift
    // all later line numbers.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SourceText text;
    text.lines = unified.split(QLatin1Char('\n'));
    // A final line end makes no extra line.
    if (text.lines.size() > 1 && text.lines.back().isEmpty())
        text.lines.removeLast();
    return text;
}

} // namespace authoring
