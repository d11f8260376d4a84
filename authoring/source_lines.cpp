#include "source_lines.h"

#include "paste_lines.h"

#include "anchored_match.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// The marker of an option at `from` in `text` (in marker form), with the
// position where its text starts.
QRegularExpressionMatch optionMarker(const QString& text, int from = 0) {
    static const QRegularExpression marker(QStringLiteral(
        "[ \\t\\x{3000}]*(?:([A-Z])[ \\t\\x{3000}]*[.、)]|\\([ \\t\\x{3000}]*([A-Z])[ "
        "\\t\\x{3000}]*\\))[ \\t\\x{3000}]*"));
    return matchAt(marker, text, from);
}

int markerIndex(const QRegularExpressionMatch& m) {
    const QString letter = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return letter.at(0).unicode() - 'A';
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
    // Where each option's marker starts: at the start, and after a gap where
    // the next letter in turn follows.
    static const QRegularExpression gap(QStringLiteral("(?: {2,}|[\\t\\x{3000}])[ \\t\\x{3000}]*"));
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
    std::vector<OptionLine> options;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : int(line.size());
        options.push_back(*optionLine(line.mid(starts[i], end - starts[i])));
    }
    return options;
}

bool isCodeFence(const QString& line) {
    const QString t = line.trimmed();
    if (t == QLatin1String("~~~"))
        return true;
    static const QRegularExpression backticks(QStringLiteral("^```[A-Za-z0-9+#_-]*$"));
    return backticks.match(t).hasMatch();
}

} // namespace authoring
