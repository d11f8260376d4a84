/*
 * Finds the delimited TeX in a line and replaces each piece by plain text plus the runs to raise
 * or lower. texToModel() cuts out the pieces and gives each to a MathReader, a recursive descent
 * reader in which expression(), atom(), command() and argument() share one position in the input.
 * A false from one of them fails the whole piece, so a formula is converted completely or copied
 * unchanged and listed in `unread`. Run positions count from the start of the text they belong to,
 * so they are shifted whenever one text is joined to another.
 */
#include "tex_math.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace authoring {

namespace {

// The table is built on the first call and shared after that. command() compares iterators from
// two calls, which is valid only because both refer to this one object.
const QHash<QString, QString>& symbols() {
    static const QHash<QString, QString> table = {
        {"times", "×"}, {"div", "÷"},      {"cdot", "·"},    {"pm", "±"},         {"mp", "∓"},
        {"le", "≤"},    {"leq", "≤"},      {"ge", "≥"},      {"geq", "≥"},        {"ne", "≠"},
        {"neq", "≠"},   {"approx", "≈"},   {"infty", "∞"},   {"ldots", "…"},      {"cdots", "⋯"},
        {"dots", "…"},  {"sum", "∑"},      {"prod", "∏"},    {"log", "log"},      {"ln", "ln"},
        {"lg", "lg"},   {"sin", "sin"},    {"cos", "cos"},   {"tan", "tan"},      {"max", "max"},
        {"min", "min"}, {"bmod", " mod "}, {"mod", " mod "}, {"alpha", "α"},      {"beta", "β"},
        {"gamma", "γ"}, {"delta", "δ"},    {"epsilon", "ε"}, {"varepsilon", "ε"}, {"zeta", "ζ"},
        {"eta", "η"},   {"theta", "θ"},    {"iota", "ι"},    {"kappa", "κ"},      {"lambda", "λ"},
        {"mu", "μ"},    {"nu", "ν"},       {"xi", "ξ"},      {"pi", "π"},         {"rho", "ρ"},
        {"sigma", "σ"}, {"tau", "τ"},      {"upsilon", "υ"}, {"phi", "φ"},        {"varphi", "φ"},
        {"chi", "χ"},   {"psi", "ψ"},      {"omega", "ω"},   {"Gamma", "Γ"},      {"Delta", "Δ"},
        {"Theta", "Θ"}, {"Lambda", "Λ"},   {"Xi", "Ξ"},      {"Pi", "Π"},         {"Sigma", "Σ"},
        {"Phi", "Φ"},   {"Psi", "Ψ"},      {"Omega", "Ω"},   {",", " "},          {";", " "},
        {":", " "},     {"!", ""},         {" ", " "},       {"quad", " "},       {"qquad", "  "},
        {"{", "{"},     {"}", "}"},        {"%", "%"},       {"#", "#"},          {"&", "&"},
        {"_", "_"},     {"$", "$"}};
    return table;
}

// Counts arguments open at once, not arguments in the formula: twenty may be nested and the next
// one fails. This bounds the recursion, whatever the input holds.
constexpr int kDeepest = 20;

// Reads one piece of TeX math; fails on anything it does not know.
class MathReader {
public:
    // Only a reference is kept, so the string must outlive the reader. texToModel() passes a
    // temporary, which is enough because run() is called in the same expression.
    explicit MathReader(const QString& tex) : tex_(tex) {}

    std::optional<MathLine> run() {
        MathLine out;
        if (!expression(out, false) || at_ < tex_.size())
            return std::nullopt;
        const int kept = int(out.text.size());
        while (out.text.endsWith(QLatin1Char(' ')))
            out.text.chop(1);
        // Chopped blanks may have belonged to a run. "x^{2 }" is read as "x2 " with a run of
        // length 2 at 1; after the chop the length becomes 1.
        for (ScriptRun& run : out.scripts)
            run.length = qMin(run.length, int(out.text.size()) - run.start);
        // A run that held nothing but blanks is now empty: "x^{\,}" ends as "x" without any run.
        if (kept != out.text.size())
            out.scripts.erase(std::remove_if(out.scripts.begin(), out.scripts.end(),
                                             [](const ScriptRun& r) { return r.length <= 0; }),
                              out.scripts.end());
        return out;
    }

private:
    // Until the end, or a '}' when `inGroup`.
    bool expression(MathLine& out, bool inGroup) {
        // The '}' is left unread for nestedArgument() to step over. At the top level a '}' has no
        // partner and fails the piece, as does a group that reaches the end of the input.
        while (at_ < tex_.size()) {
            if (tex_.at(at_) == QLatin1Char('}'))
                return inGroup;
            if (!atom(out))
                return false;
        }
        return !inGroup;
    }

    // One thing: a group, a command with its arguments, a script, a character.
    bool atom(MathLine& out) {
        const QChar c = tex_.at(at_);
        if (c.isSpace()) { // blanks as one, as the teacher spaced the formula
            ++at_;
            // A blank at the start, after another blank or after an opening bracket is dropped, so
            // "( a" reads "(a". A group starts with an empty text, so its leading blanks go too.
            if (!out.text.isEmpty() && !QStringLiteral(" ([").contains(out.text.back()))
                out.text += QLatin1Char(' ');
            return true;
        }
        if (c == QLatin1Char('{')) {
            MathLine group;
            if (!argument(group)) // a group is read as an argument is
                return false;
            append(out, group);
            return true;
        }
        if (c == QLatin1Char('^') || c == QLatin1Char('_')) {
            ++at_;
            // The script is read into a line of its own so that its length is known. Without
            // braces it takes one atom: "x^23" gives "x23" with a run of length 1 at 1, and the 3
            // stays on the base line.
            MathLine script;
            if (!argument(script))
                return false;
            const int start = int(out.text.size());
            out.text += script.text; // a script within a script is drawn at the same height
            if (!script.text.isEmpty())
                out.scripts.push_back(
                    {c == QLatin1Char('^') ? ScriptRun::Kind::Super : ScriptRun::Kind::Sub, start,
                     int(script.text.size())});
            return true;
        }
        if (c == QLatin1Char('\\'))
            return command(out);
        // Characters with a special meaning in TeX that this reader does not handle; they fail the
        // piece instead of being shown literally. Written with a backslash, the first three are
        // found in symbols().
        if (c == QLatin1Char('$') || c == QLatin1Char('&') || c == QLatin1Char('#') ||
            c == QLatin1Char('~'))
            return false;
        out.text += c;
        ++at_;
        return true;
    }

    // A group in braces, or else the one atom that follows. Every nesting passes
    // here: a formula nested deeper than papers write is left as written.
    bool argument(MathLine& out) {
        // atom() and argument() call each other even without braces, as in "x^^^2", so the depth
        // is counted here and not where a '{' is read.
        if (depth_ >= kDeepest)
            return false;
        ++depth_;
        const bool read = nestedArgument(out);
        --depth_;
        return read;
    }

    bool nestedArgument(MathLine& out) {
        // Blanks before an argument carry no meaning: "\frac 1 2" reads "1/2". An argument that is
        // missing, at the end of the input or before a '}', fails.
        while (at_ < tex_.size() && tex_.at(at_).isSpace())
            ++at_;
        if (at_ >= tex_.size())
            return false;
        if (tex_.at(at_) == QLatin1Char('{')) {
            ++at_;
            // True is returned only while standing on the closing '}', so the step below cannot
            // pass the end of the input.
            if (!expression(out, true))
                return false;
            ++at_; // the '}'
            return true;
        }
        if (tex_.at(at_) == QLatin1Char('}'))
            return false;
        return atom(out);
    }

    QString commandName() {
        ++at_; // the backslash
        if (at_ >= tex_.size())
            return QString();
        const int start = at_;
        // A command that does not start with a letter is one character long, such as "\," or "\{".
        if (!tex_.at(at_).isLetter())
            return tex_.mid(at_++, 1);
        // Only ASCII letters continue a name, so Chinese text right after "\alpha" is not taken
        // into it. A name that starts with another letter comes out empty, and command() refuses
        // it.
        while (at_ < tex_.size() && tex_.at(at_).isLetter() && tex_.at(at_).unicode() < 128)
            ++at_;
        return tex_.mid(start, at_ - start);
    }

    bool command(MathLine& out) {
        const QString name = commandName();
        if (name.isEmpty())
            return false;
        if (name == QLatin1String("frac") || name == QLatin1String("dfrac") ||
            name == QLatin1String("tfrac")) {
            MathLine top;
            MathLine bottom;
            // Both parts are read before anything is written, in the order they stand in the
            // input. "\frac{a+b}{2}" becomes "(a+b)/2".
            if (!argument(top) || !argument(bottom))
                return false;
            appendWrapped(out, top);
            out.text += QLatin1Char('/');
            appendWrapped(out, bottom);
            return true;
        }
        if (name == QLatin1String("sqrt")) {
            MathLine radicand;
            if (!argument(radicand))
                return false;
            out.text += QStringLiteral("√");
            appendWrapped(out, radicand);
            return true;
        }
        if (name == QLatin1String("text") || name == QLatin1String("mathrm") ||
            name == QLatin1String("textrm") || name == QLatin1String("mbox"))
            return plainText(out);
        if (name == QLatin1String("left") || name == QLatin1String("right")) {
            while (at_ < tex_.size() && tex_.at(at_).isSpace())
                ++at_;
            if (at_ >= tex_.size())
                return false;
            if (tex_.at(at_) == QLatin1Char('\\')) {
                // commandName() also reads an escaped fence: "\left\{" yields "{". A named fence
                // such as "\langle" fails the piece.
                const QString fence = commandName();
                if (fence != QLatin1String("{") && fence != QLatin1String("}") &&
                    fence != QLatin1String("|"))
                    return false;
                out.text += fence == QLatin1String("|") ? QStringLiteral("‖") : fence;
                return true;
            }
            const QChar fence = tex_.at(at_++);
            // atom() has already added the blank written before the command, so "x \right)" reads
            // "x)".
            if (name == QLatin1String("right") && out.text.endsWith(QLatin1Char(' ')))
                out.text.chop(1);
            if (QStringLiteral("()[]|").contains(fence))
                out.text += fence;
            else if (fence != QLatin1Char('.'))
                return false;
            return true;
        }
        const auto found = symbols().constFind(name);
        if (found == symbols().constEnd())
            return false;
        // Only values of several letters, such as "log", need parting from what stands before
        // them; "2\pi" stays "2π". The empty value of "\!" must be ruled out before at(0).
        const bool word = !found->isEmpty() && found->at(0).isLetter() && found->size() > 1;
        if (word && !out.text.isEmpty() && out.text.back().isLetterOrNumber())
            out.text += QLatin1Char(' '); // "n\log n" reads "n log n"
        out.text += *found;
        return true;
    }

    // \text{…}: the braces' content as written, blanks kept.
    bool plainText(MathLine& out) {
        while (at_ < tex_.size() && tex_.at(at_).isSpace())
            ++at_;
        if (at_ >= tex_.size() || tex_.at(at_) != QLatin1Char('{'))
            return false;
        // Commands inside are not read: "\text{\alpha}" shows the backslash and the name.
        const int end = tex_.indexOf(QLatin1Char('}'), at_ + 1);
        if (end < 0)
            return false;
        out.text += tex_.mid(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        return true;
    }

    static void append(MathLine& out, const MathLine& part) {
        const int offset = int(out.text.size());
        out.text += part.text;
        // The run is copied because its start is changed: a run at 1 in a part joined to "x+"
        // moves to 3.
        for (ScriptRun run : part.scripts) {
            run.start += offset;
            out.scripts.push_back(run);
        }
    }

    // A fraction's part or a root's radicand: in parentheses when it is more than one term.
    static void appendWrapped(MathLine& out, const MathLine& part) {
        // Without the parentheses "\frac{1}{a+b}" would read as 1/a+b. Letters, digits and dots
        // alone stay bare, as in "3.14/n"; a longer part with a script is wrapped. One character
        // or none is never wrapped.
        bool simple = part.scripts.empty();
        for (const QChar c : part.text) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('.'))
                simple = false;
        }
        if (simple || part.text.size() <= 1) {
            append(out, part);
            return;
        }
        out.text += QLatin1Char('(');
        append(out, part);
        out.text += QLatin1Char(')');
    }

    const QString& tex_;
    int at_ = 0;
    int depth_ = 0;
};

struct Delimiters {
    QString open;
    QString close;
};

// The next piece of TeX from `from`: where it opens, which delimiters; -1 when none.
std::pair<int, Delimiters> nextMath(const QString& text, int from) {
    static const Delimiters kinds[] = {{QStringLiteral("\\("), QStringLiteral("\\)")},
                                       {QStringLiteral("\\["), QStringLiteral("\\]")},
                                       {QStringLiteral("$$"), QStringLiteral("$$")}};
    int best = -1;
    Delimiters which;
    for (const Delimiters& kind : kinds) {
        const int at = text.indexOf(kind.open, from);
        // The earliest opening wins whatever its kind, so pieces are met in the order of the text.
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            which = kind;
        }
    }
    return {best, which};
}

} // namespace

void warnOfUnreadTex(ParsedSource& out, int number, int line, const QStringList& unread) {
    // All the pieces of one call share a single note, and it goes to the notes, not the problems.
    if (unread.isEmpty())
        return;
    out.notes.push_back(
        {number, line,
         QStringLiteral("TeX 公式 %1 里有本工具画不出的写法，按原样画出了；请看看校对页。")
             .arg(unread.join(QStringLiteral("、")))});
}

MathLine texToModel(const QString& text, const ScriptRuns& scripts) {
    MathLine out;
    // Characters of a converted formula keep -1, since they have no single place in the result.
    std::vector<int> moved(size_t(text.size()) + 1, -1); // where each character of `text` went
    int at = 0;
    auto copy = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            moved[size_t(i)] = int(out.text.size());
            out.text += text.at(i);
        }
    };
    while (at < text.size()) {
        const auto [open, delimiters] = nextMath(text, at);
        const int close =
            open < 0 ? -1 : text.indexOf(delimiters.close, open + int(delimiters.open.size()));
        // An opening without its closing ends the search; the text from `at` on is copied as it
        // stands after the loop.
        if (close < 0)
            break;
        copy(at, open);
        const int inner = open + int(delimiters.open.size());
        const std::optional<MathLine> math = MathReader(text.mid(inner, close - inner)).run();
        // For "a \(x^2\)" open is 2, inner 4, close 7 and end 9. The formula gives "x2" with a run
        // at 1, which the offset 2 moves to 3 in "a x2".
        const int end = close + int(delimiters.close.size());
        if (math) {
            const int offset = int(out.text.size());
            out.text += math->text;
            for (ScriptRun run : math->scripts) {
                run.start += offset;
                out.scripts.push_back(run);
            }
        } else {
            out.unread << text.mid(open, end - open);
            copy(open, end);
        }
        at = end;
    }
    copy(at, int(text.size()));
    moved[size_t(text.size())] = int(out.text.size());
    for (const ScriptRun& run : scripts) {
        // A run that starts outside the text or within a converted formula gets -1 and is dropped.
        // In "\(\pi\)r2" a run at 8 for the "2" moves to 2 in "πr2".
        const int start = run.start >= 0 && run.start < text.size() ? moved[size_t(run.start)] : -1;
        const int stopAt = qBound(0, run.start + run.length, int(text.size()));
        const int stop = stopAt < text.size() ? moved[size_t(stopAt)] : int(out.text.size());
        if (start >= 0 && stop > start)
            out.scripts.push_back({run.kind, start, stop - start});
    }
    // Formula runs were added during the loop and the line's own runs only after it, so sorting is
    // needed to bring them into the order of the text.
    std::sort(out.scripts.begin(), out.scripts.end(),
              [](const ScriptRun& a, const ScriptRun& b) { return a.start < b.start; });
    return out;
}

} // namespace authoring
