#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

std::optional<OptionLine> optionLine(const QString& line) {
    static const QRegularExpression marker(QStringLiteral(
        "^\\s*(?:([A-Z])\\s*[.．、)）]|[(（]\\s*([A-Z])\\s*[)）])(?:\\s+|(?=\\S)|$)(.*)$"));
    const QRegularExpressionMatch m = marker.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QString letter = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return OptionLine{letter.at(0).unicode() - 'A', m.captured(3).trimmed()};
}

bool isCodeFence(const QString& line) {
    const QString t = line.trimmed();
    if (t == QLatin1String("~~~"))
        return true;
    static const QRegularExpression backticks(QStringLiteral("^```[A-Za-z0-9+#_-]*$"));
    return backticks.match(t).hasMatch();
}

QString optionLetter(int index) {
    return QString(QChar(char16_t(u'A' + index)));
}

int answerIndex(const QString& answer) {
    if (answer.size() != 1 || answer.at(0) < QLatin1Char('A') || answer.at(0) > QLatin1Char('D'))
        return -1;
    return answer.at(0).unicode() - 'A';
}

} // namespace authoring
