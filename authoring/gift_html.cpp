/*
 * Turns an HTML fragment into question lines in one pass over the characters. Tags change the
 * reader's state or end a line, while characters and decoded entities gather in the current line
 * until endLine() files it as code or text. Script positions are offsets into the current line's
 * text, so each step that cuts or joins text must move them along. A count of the line breaks
 * passed in the HTML is kept beside this, so that a caller can trace a line back to its source.
 * Blank lines at the edges of code are removed only at the end, when whole code blocks are known.
 */
#include "gift_html.h"

#include "readable_text.h"

#include "anchored_match.h"
#include <QHash>

#include <QRegularExpression>

namespace authoring {

namespace {

// The named entities editors write; any other stays as written.
const QHash<QString, QString>& namedEntities() {
    // nbsp stays U+00A0 here so that it is not collapsed with ordinary blanks; endLine() turns it
    // into a blank. Names are case-sensitive: "delta" and "Delta" are different letters.
    static const QHash<QString, QString> table = {
        {"nbsp", "\u00a0"}, {"lt", "<"},     {"gt", ">"},      {"amp", "&"},    {"quot", "\""},
        {"apos", "'"},      {"times", "×"},  {"divide", "÷"},  {"le", "≤"},     {"ge", "≥"},
        {"ne", "≠"},        {"plusmn", "±"}, {"minus", "−"},   {"deg", "°"},    {"middot", "·"},
        {"hellip", "…"},    {"ndash", "–"},  {"mdash", "—"},   {"lsquo", "‘"},  {"rsquo", "’"},
        {"ldquo", "“"},     {"rdquo", "”"},  {"larr", "←"},    {"rarr", "→"},   {"uarr", "↑"},
        {"darr", "↓"},      {"harr", "↔"},   {"lArr", "⇐"},    {"rArr", "⇒"},   {"hArr", "⇔"},
        {"sup1", "¹"},      {"sup2", "²"},   {"sup3", "³"},    {"frac12", "½"}, {"frac14", "¼"},
        {"frac34", "¾"},    {"radic", "√"},  {"infin", "∞"},   {"sum", "∑"},    {"prod", "∏"},
        {"equiv", "≡"},     {"asymp", "≈"},  {"and", "∧"},     {"or", "∨"},     {"not", "¬"},
        {"cap", "∩"},       {"cup", "∪"},    {"isin", "∈"},    {"notin", "∉"},  {"sub", "⊂"},
        {"sube", "⊆"},      {"empty", "∅"},  {"forall", "∀"},  {"exist", "∃"},  {"lceil", "⌈"},
        {"rceil", "⌉"},     {"lfloor", "⌊"}, {"rfloor", "⌋"},  {"alpha", "α"},  {"beta", "β"},
        {"gamma", "γ"},     {"delta", "δ"},  {"epsilon", "ε"}, {"theta", "θ"},  {"lambda", "λ"},
        {"mu", "μ"},        {"pi", "π"},     {"sigma", "σ"},   {"phi", "φ"},    {"omega", "ω"},
        {"Delta", "Δ"},     {"Sigma", "Σ"},  {"Omega", "Ω"},   {"copy", "©"},   {"reg", "®"},
        {"yen", "¥"},       {"sect", "§"},   {"bull", "•"},    {"prime", "′"},  {"Prime", "″"},
        {"ensp", " "},      {"emsp", " "},   {"thinsp", " "},  {"zwj", ""},     {"zwnj", ""},
        {"shy", ""}};
    return table;
}

// The entity at `at` (a '&'): its text and its length; length 0 when it is none.
std::pair<QString, int> entityAt(const QString& html, int at) {
    // The closing ";" is required, so a bare "&" in program code such as "a && b" is not taken for
    // an entity. The pattern admits hex digits even without an "x"; "&#4A;" then fails in the
    // decimal conversion below and stays as written.
    static const QRegularExpression entity(
        QStringLiteral("&(#[xX]?[0-9A-Fa-f]{1,8}|[A-Za-z][A-Za-z0-9]{1,9});"));
    const QRegularExpressionMatch m = matchAt(entity, html, at);
    if (!m.hasMatch())
        return {QString(), 0};
    const QString name = m.captured(1);
    const int length = int(m.capturedLength());
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex =
            name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        bool ok = false;
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values beyond Unicode's last code point and lone surrogates are no characters;
        // such a reference is treated as ordinary text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {QString(), 0};
        const char32_t c = char32_t(code);
        return {QString::fromUcs4(&c, 1), length};
    }
    const auto found = namedEntities().constFind(name);
    if (found == namedEntities().constEnd())
        return {QString(), 0};
    return {*found, length};
}

// Expects the name in lower case, as readTag() passes it.
bool endsLine(const QString& tag) {
    static const QStringList tags = {"br",         "p",  "div", "li", "ul", "ol",      "h1",
                                     "h2",         "h3", "h4",  "h5", "h6", "tr",      "table",
                                     "blockquote", "dl", "dt",  "dd", "hr", "section", "article"};
    return tags.contains(tag);
}

QString attributeValue(const QString& tagText, const QString& name) {
    const QRegularExpression attribute(
        QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = attribute.match(tagText);
    if (!m.hasMatch())
        return QString();
    for (int i = 1; i <= 3; ++i) {
        // The start position tells a group that took part in the match from one that did not, so
        // an empty src="" ends the search with an empty value.
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    }
    return QString();
}

// Reads one fragment. It keeps only a reference to the HTML, which must outlive it, and run()
// moves the result out, so an object serves for a single run.
class HtmlReader {
public:
    explicit HtmlReader(const QString& html) : html_(html) {}

    HtmlText run() {
        int at = 0;
        while (at < html_.size()) {
            const QChar c = html_.at(at);
            if (c == QLatin1Char('<')) {
                at = readTag(at);
            } else if (c == QLatin1Char('&')) {
                // Decoded text goes to addText(), past the blank handling of addChar(), and is not
                // scanned again: "&lt;b&gt;" becomes the characters "<b>" and not a tag.
                const auto [text, length] = entityAt(html_, at);
                if (length > 0) {
                    addText(text);
                    at += length;
                } else {
                    addChar(c);
                    ++at;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++rawLine_;
                addChar(c);
                ++at;
            }
        }
        // Files the last line, which need not be ended by a tag.
        endLine();
        dropBlankCodeEdges();
        return std::move(out_);
    }

private:
    // The tag at `at`; returns where the text after it starts.
    int readTag(int at) {
        // Comments come before the tag pattern because they may hold ">" and whole tags. One that
        // is never closed takes the rest of the text with it.
        if (QStringView(html_).mid(at).startsWith(QLatin1String("<!--"))) {
            const int end = html_.indexOf(QLatin1String("-->"), at + 4);
            return skipTo(at, end < 0 ? int(html_.size()) : end + 3);
        }
        static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^<>]*>"));
        const QRegularExpressionMatch m = matchAt(tag, html_, at);
        // A "<" that opens no tag, as in "a < b", is kept as a character, and reading goes on just
        // after it.
        if (!m.hasMatch()) {
            addChar(html_.at(at));
            return at + 1;
        }
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        const int after = skipTo(at, int(m.capturedEnd()));
        // The content is skipped unread up to the matching end tag, or to the end of the text when
        // there is none.
        if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
            const int end = html_.indexOf(QStringLiteral("</") + name, after, Qt::CaseInsensitive);
            const int close = end < 0 ? -1 : html_.indexOf(QLatin1Char('>'), end);
            return skipTo(after, close < 0 ? int(html_.size()) : close + 1);
        }
        if (name == QLatin1String("pre")) {
            // The line must end before pre_ changes: at the opening tag the pending line is still
            // ordinary text, at the closing tag it is still code.
            endLine();
            pre_ = closing ? qMax(0, pre_ - 1) : pre_ + 1;
            // HTML ignores a line break directly after <pre>. It is stepped over here without
            // passing through run(), so it has to be counted by hand.
            if (!closing && after < html_.size() && html_.at(after) == QLatin1Char('\n')) {
                ++rawLine_;
                return after + 1;
            }
        } else if (name == QLatin1String("code")) {
            // The depth stops at zero, so a stray closing tag cannot spoil the state for a later
            // <code>.
            code_ = closing ? qMax(0, code_ - 1) : code_ + 1;
        } else if (name == QLatin1String("sub") || name == QLatin1String("sup")) {
            script(closing,
                   name == QLatin1String("sub") ? ScriptRun::Kind::Sub : ScriptRun::Kind::Super);
        } else if (name == QLatin1String("img") && !closing) {
            // An image without a src still adds an entry, an empty one, so that it can be
            // reported.
            out_.pictures << attributeValue(m.captured(0), QStringLiteral("src"));
        } else if (endsLine(name)) {
            // Opening and closing tags both end the line. The empty lines this makes outside <pre>
            // are dropped by endLine().
            endLine();
        }
        return after;
    }

    // Moves past markup while counting its line breaks; jumping without this would make the later
    // rawLine values too small.
    int skipTo(int from, int to) {
        rawLine_ += int(QStringView(html_).mid(from, to - from).count(QLatin1Char('\n')));
        return to;
    }

    void script(bool closing, ScriptRun::Kind kind) {
        if (!closing) {
            // Only the outermost tag opens and closes a run, and it sets the kind:
            // "x<sup>2<sub>i</sub></sup>" gives the text "x2i" with a single Super run of start 1
            // and length 2.
            if (scriptDepth_++ == 0) {
                scriptKind_ = kind;
                scriptStart_ = int(line_.text.size());
            }
            return;
        }
        if (scriptDepth_ == 0)
            return;
        if (--scriptDepth_ == 0)
            closeScript();
    }

    void closeScript() {
        const int length = int(line_.text.size()) - scriptStart_;
        if (length > 0)
            line_.scripts.push_back({scriptKind_, scriptStart_, length});
    }

    void addChar(QChar c) {
        if (pre_ > 0 && c == QLatin1Char('\n')) {
            endLine();
            return;
        }
        // Outside <pre> a series of blanks and line breaks becomes one blank, and none is put at
        // the start of a line. Inside <pre> blanks are kept.
        if (pre_ == 0 && (c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
                          c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (!line_.text.isEmpty() && !line_.text.endsWith(QLatin1Char(' ')))
                line_.text += QLatin1Char(' ');
            return;
        }
        if (c == QLatin1Char('\r'))
            return;
        addText(QString(c));
    }

    void addText(const QString& text) {
        // The first text added fixes the line's place in the HTML; breaks counted later, within
        // the line, do not move it.
        if (line_.text.isEmpty())
            line_.rawLine = rawLine_;
        line_.text += text;
        // Blanks alone count neither as code nor as text, so "<code>a</code> <code>b</code>" is
        // still a line that is all code.
        if (text.trimmed().isEmpty())
            return;
        if (code_ > 0)
            hasCode_ = true;
        else
            hasText_ = true;
    }

    void endLine() {
        // The run must be closed while the line still holds its text. When the tag stays open, the
        // run goes on from offset 0 of the next line, so each line gets its own part.
        if (scriptDepth_ > 0)
            closeScript();
        HtmlLine line = std::move(line_);
        // One character replaces one character, so the script offsets stay right.
        line.text.replace(QChar(0x00A0), QLatin1Char(' ')); // kept apart from collapsing blanks
        line_ = HtmlLine();
        line_.rawLine = rawLine_;
        if (scriptDepth_ > 0)
            scriptStart_ = 0;
        const bool inPre = pre_ > 0;
        const bool allCode = hasCode_ && !hasText_;
        hasCode_ = hasText_ = false;
        // Lines in <pre> are filed untrimmed and even when empty, since indentation and blank
        // lines belong to the program.
        if (inPre) {
            line.code = true;
            keepScriptsAsText(line);
            out_.lines.push_back(std::move(line));
            return;
        }
        trim(line);
        if (line.text.isEmpty())
            return;
        line.code = allCode;
        if (line.code)
            keepScriptsAsText(line);
        out_.lines.push_back(std::move(line));
    }

    // Code is drawn in one size: "2¹⁰" keeps its meaning where "210" would not.
    static void keepScriptsAsText(HtmlLine& line) {
        line.text = readableText(line.text, line.scripts);
        line.scripts.clear();
    }

    static void trim(HtmlLine& line) {
        int lead = 0;
        while (lead < line.text.size() && line.text.at(lead).isSpace())
            ++lead;
        int end = int(line.text.size());
        while (end > lead && line.text.at(end - 1).isSpace())
            --end;
        line.text = line.text.mid(lead, end - lead);
        ScriptRuns kept;
        // Moves each run back by the blanks cut in front and clips it to what is left. For " x2 "
        // with a run at start 2, length 1, lead is 1, and the run becomes start 1, length 1 in
        // "x2". A run that covered only cut blanks disappears.
        for (ScriptRun run : line.scripts) {
            const int start = qMax(run.start - lead, 0);
            const int stop = qMin(run.start + run.length - lead, int(line.text.size()));
            if (stop > start)
                kept.push_back({run.kind, start, stop - start});
        }
        line.scripts = kept;
    }

    // A <pre> starting or ending with an empty line draws no empty line.
    void dropBlankCodeEdges() {
        std::vector<HtmlLine>& lines = out_.lines;
        auto blankCode = [](const HtmlLine& line) {
            return line.code && line.text.trimmed().isEmpty();
        };
        std::vector<HtmlLine> kept;
        for (size_t first = 0; first < lines.size();) {
            if (!lines[first].code) {
                kept.push_back(std::move(lines[first++]));
                continue;
            }
            // Neighbouring code lines form one block, whichever tags they came from. The lines "",
            // "a", "", "b", "" keep "a", "", "b"; a block of blank lines alone vanishes.
            size_t end = first;
            while (end < lines.size() && lines[end].code)
                ++end;
            size_t from = first;
            size_t to = end;
            while (from < to && blankCode(lines[from]))
                ++from;
            while (to > from && blankCode(lines[to - 1]))
                --to;
            for (size_t i = from; i < to; ++i)
                kept.push_back(std::move(lines[i]));
            first = end;
        }
        lines = std::move(kept);
    }

    const QString& html_;
    HtmlText out_;
    HtmlLine line_;
    // Line breaks of the HTML passed so far, including those inside tags, comments and skipped
    // content.
    int rawLine_ = 0;
    // Nesting depths of <pre> and, below, <code>; zero means outside.
    int pre_ = 0;
    int code_ = 0;
    // What the current line has held so far; endLine() reads both flags and clears them.
    bool hasCode_ = false;
    bool hasText_ = false;
    int scriptDepth_ = 0;
    ScriptRun::Kind scriptKind_ = ScriptRun::Kind::Sub;
    // Offset in line_.text; meaningful only while scriptDepth_ is above zero.
    int scriptStart_ = 0;
};

} // namespace

HtmlText htmlToText(const QString& html) {
    return HtmlReader(html).run();
}

HtmlLine htmlToOneLine(const QString& html) {
    const HtmlText text = htmlToText(html);
    HtmlLine out;
    for (const HtmlLine& line : text.lines) {
        if (!out.text.isEmpty())
            out.text += QLatin1Char(' ');
        for (ScriptRun run : line.scripts) {
            // Shifts the run by the text already joined, including the blank: after "a", a run at
            // 1 in "x2" lands at 3 in "a x2".
            run.start += int(out.text.size());
            out.scripts.push_back(run);
        }
        // Code lines can be trimmed here without moving any run, because their scripts were
        // already written into the text.
        out.text += line.code ? line.text.trimmed() : line.text;
    }
    return out;
}

} // namespace authoring
