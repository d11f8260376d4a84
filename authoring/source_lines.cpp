#include "source_lines.h"

#include "paste_lines.h"

#include "anchored_match.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// The marker of an option at `from` in `text` (in marker form), with the
// position where its text starts.
QRegularExpressionMatch optionMarker(const QString& text, int from = 0) {
    // A capital with . 、 ) or a colon; a small letter a–d with ) 、 a colon, or
    // a full stop and a blank ("a.size()" in code is no option).
    static const QRegularExpression marker(QStringLiteral(
        "[ \\t\\x{3000}]*(?:([A-Z])[ \\t\\x{3000}]*[.、):]|([a-d])[ "
        "\\t\\x{3000}]*(?:[)、:]|\\.(?=[ "
        "\\t\\x{3000}]))|\\([ \\t\\x{3000}]*([A-Za-d])[ \\t\\x{3000}]*\\))[ \\t\\x{3000}]*"));
    return matchAt(marker, text, from);
}

int markerIndex(const QRegularExpressionMatch& m) {
    QString letter;
    for (int i = 1; i <= 3 && letter.isEmpty(); ++i)
        letter = m.captured(i);
    return letter.at(0).toUpper().unicode() - 'A';
}

// Where each option's marker starts: at the start, and after a gap where the
// next letter in turn follows.
std::vector<int> optionStarts(const QString& form, const QRegularExpressionMatch& first,
                              const QRegularExpression& gap) {
    std::vector<int> starts{0};
    int index = markerIndex(first);
    QRegularExpressionMatchIterator it = gap.globalMatch(form, first.capturedEnd());
    while (it.hasNext()) {
        const int at = it.next().capturedEnd();
        const QRegularExpressionMatch next = optionMarker(form, at);
        if (next.hasMatch() && markerIndex(next) == index + 1) {
            starts.push_back(at);
            index = markerIndex(next);
        }
    }
    return starts;
}

} // namespace

std::optional<OptionLine> optionLine(const QString& line) {
    const QRegularExpressionMatch m = optionMarker(markerForm(line));
    if (!m.hasMatch())
        return std::nullopt;
    return OptionLine{markerIndex(m), line.mid(m.capturedEnd()).trimmed()};
}

std::vector<OptionLine> optionsOnLine(const QString& line) {
    const QString form = markerForm(line);
    const QRegularExpressionMatch first = optionMarker(form);
    if (!first.hasMatch())
        return {};
    static const QRegularExpression gap(QStringLiteral("(?: {2,}|[\\t\\x{3000}])[ \\t\\x{3000}]*"));
    std::vector<int> starts = optionStarts(form, first, gap);
    if (starts.size() < 4 && markerIndex(first) == 0) {
        // "A.x B.y C.z D.w": single blanks part them only when all four stand in order.
        static const QRegularExpression blank(QStringLiteral("[ \\t\\x{3000}]+"));
        const std::vector<int> tight = optionStarts(form, first, blank);
        if (tight.size() == 4)
            starts = tight;
    }
    std::vector<OptionLine> options;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : int(line.size());
        options.push_back(*optionLine(line.mid(starts[i], end - starts[i])));
    }
    return options;
}

// Only backticks may carry a language name; "~~~cpp" is not a fence.
bool isCodeFence(const QString& line) {
    const QString t = line.trimmed();
    if (t == QLatin1String("~~~"))
        return true;
    static const QRegularExpression backticks(QStringLiteral("^```[A-Za-z0-9+#_-]*$"));
    return backticks.match(t).hasMatch();
}

} // namespace authoring
