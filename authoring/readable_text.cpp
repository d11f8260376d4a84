/*
 * Rebuilds text lines with their script runs written as Unicode characters, for single lines,
 * whole stems and options. Each run is translated through a lookup table for its kind, and the
 * text between runs is copied as it is. A run that cannot be translated completely is written in
 * bracket form instead.
 */
#include "readable_text.h"

#include <QHash>

namespace authoring {

namespace {

// Pairs the strings by position up to the end of `plain`, so `scripted` must be at least as long
// and in the same order.
QHash<QChar, QChar> scriptTable(const char16_t* plain, const char16_t* scripted) {
    QHash<QChar, QChar> table;
    for (int i = 0; plain[i] != 0; ++i)
        table.insert(QChar(plain[i]), QChar(scripted[i]));
    return table;
}

const QHash<QChar, QChar>& superscripts() {
    static const QHash<QChar, QChar> table =
        scriptTable(u"0123456789+-=()abcdefghijklmnoprstuvwxyzABDEGHIJKLMNOPRTUVW",
                    u"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ᵃᵇᶜᵈᵉᶠᵍʰⁱʲᵏˡᵐⁿᵒᵖʳˢᵗᵘᵛʷˣʸᶻᴬᴮᴰᴱᴳᴴᴵᴶᴷᴸᴹᴺᴼᴾᴿᵀᵁⱽᵂ");
    return table;
}

const QHash<QChar, QChar>& subscripts() {
    static const QHash<QChar, QChar> table =
        scriptTable(u"0123456789+-=()aehijklmnoprstuvx", u"₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₕᵢⱼₖₗₘₙₒₚᵣₛₜᵤᵥₓ");
    return table;
}

// All or nothing: "q" has no entry in the subscript table, so the subscript "2q" becomes "_(2q)",
// not a mix of both forms.
QString scripted(const QString& run, ScriptRun::Kind kind) {
    const QHash<QChar, QChar>& table = kind == ScriptRun::Kind::Sub ? subscripts() : superscripts();
    QString out;
    for (const QChar c : run) {
        const auto found = table.constFind(c);
        if (found == table.constEnd())
            return (kind == ScriptRun::Kind::Sub ? QStringLiteral("_(") : QStringLiteral("^(")) +
                   run + QLatin1Char(')');
        out += *found;
    }
    return out;
}

} // namespace

QString readableText(const QString& text, const ScriptRuns& scripts) {
    QString out;
    int at = 0;
    for (const ScriptRun& run : scripts) {
        // Runs must come in ascending order; one that overlaps the previous run, is empty or
        // reaches past the text is passed over, and its characters stay plain.
        if (run.start < at || run.length <= 0 || run.start + run.length > text.size())
            continue;
        out += text.mid(at, run.start - at);
        out += scripted(text.mid(run.start, run.length), run.kind);
        // For "log21024" with a subscript at 3 of length 1, "log" and "₂" are written, `at`
        // becomes 4 and "1024" follows at the end.
        at = run.start + run.length;
    }
    return out + text.mid(at);
}

QString readableStem(const SourceQuestion& question) {
    QStringList lines;
    for (const StemBlock& block : question.stem) {
        for (int i = 0; i < block.lines.size(); ++i)
            lines << readableText(block.lines.at(i), lineScripts(block, i));
    }
    return lines.join(QLatin1Char('\n'));
}

QString readableOption(const SourceQuestion& question, int index) {
    if (index < 0 || index >= question.options.size())
        return QString();
    return readableText(question.options.at(index), optionScripts(question, index));
}

} // namespace authoring
