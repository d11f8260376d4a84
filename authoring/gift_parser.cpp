/*
 * Reads GIFT text into questions. Lines are first gathered into chunks separated by blank lines,
 * then a parser object reads one question from a chunk and tells where the next one starts, if
 * several were written without a blank line between. Delimiters are searched in the raw text and
 * escapes are removed only from the pieces cut out, so an escaped brace or marker never splits
 * anything. Questions of other kinds are still recorded, flagged and with a problem, which keeps
 * the numbering in step with the file.
 */
#include "gift_parser.h"

#include "gift_html.h"
#include "gift_text.h"
#include "source_lines.h"
#include "tex_math.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace authoring {

namespace {

// The lines of one question, joined, with the source line of each.
struct Chunk {
    QString text;
    std::vector<int> lines;      // the source line of each line of the text
    std::vector<int> lineStarts; // where each line starts in the text

    // The start is noted after the line break is added, so it points at the line's first
    // character: "ab" and "cd" start at 0 and 3.
    void add(const QString& line, int sourceLine) {
        if (!lines.empty())
            text += QLatin1Char('\n');
        lineStarts.push_back(int(text.size()));
        text += line;
        lines.push_back(sourceLine);
    }

    // The source line of the text at `offset`, or of a line `below` lines further down.
    int lineAt(int offset, int below = 0) const {
        const int index = int(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) -
                              lineStarts.begin()) -
                          1 + below;
        return lines.at(size_t(qBound(0, index, int(lines.size()) - 1)));
    }
};

std::vector<Chunk> splitIntoChunks(const QStringList& lines, std::vector<SkippedLine>& skipped) {
    std::vector<Chunk> chunks;
    Chunk current;
    auto finish = [&]() {
        // Several blank lines in a row, or blanks at the start or end, make no empty chunks.
        if (!current.lines.empty())
            chunks.push_back(current);
        current = Chunk();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A comment neither joins the chunk nor ends it, so a question may go on after it. Source
        // lines in a chunk can therefore have gaps, which is why the number of each is stored.
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.trimmed().startsWith(QLatin1String("$CATEGORY:"))) {
            skipped.push_back({i + 1, line.trimmed()});
            continue;
        }
        if (line.trimmed().isEmpty()) {
            finish();
            continue;
        }
        current.add(line, i + 1);
    }
    finish();
    return chunks;
}

struct GiftOption {
    bool right = false;
    QString text;
    ScriptRuns scripts;
    QStringList pictures;
    QStringList unreadTex;
};

// "=a ~b ~%50%c #feedback": the options in the order written.
std::vector<GiftOption> splitOptions(const QString& answers, bool html) {
    std::vector<GiftOption> options;
    int at = -1;
    // The nearest unescaped = or ~ from a position, or -1 when neither is left.
    auto nextMarker = [&answers](int from) {
        const int eq = findUnescaped(answers, QStringLiteral("="), from);
        const int tilde = findUnescaped(answers, QStringLiteral("~"), from);
        if (eq < 0)
            return tilde;
        return tilde < 0 ? eq : qMin(eq, tilde);
    };
    at = nextMarker(0);
    while (at >= 0) {
        const int next = nextMarker(at + 1);
        // An option runs to the next marker, the last one to the end; a length of -1 makes mid()
        // take the rest. Text before the first marker is dropped.
        QString raw = answers.mid(at + 1, next < 0 ? -1 : next - at - 1);
        GiftOption option;
        option.right = answers.at(at) == QLatin1Char('=');
        static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9]+(?:\\.[0-9]+)?)%"));
        const QRegularExpressionMatch w = weight.match(raw);
        if (w.hasMatch()) {
            // A weight overrules the marker: "~%50%c" is right although it starts with ~, and a
            // weight of zero or below makes an option wrong.
            option.right = w.captured(1).toDouble() > 0;
            raw = raw.mid(w.capturedEnd());
        }
        // Feedback is cut before escapes are removed, so an escaped # stays in the option's text.
        const int feedback = findUnescaped(raw, QStringLiteral("#"));
        if (feedback >= 0)
            raw = raw.left(feedback);
        if (html) {
            const HtmlLine line = htmlToOneLine(unescapeGift(raw));
            option.text = line.text;
            option.scripts = line.scripts;
            // The one-line form carries no pictures, so the HTML is read a second time for them.
            option.pictures = htmlToText(unescapeGift(raw)).pictures;
        } else {
            option.text = unescapeGift(raw).simplified();
        }
        MathLine math = texToModel(option.text, option.scripts);
        option.text = math.text;
        option.scripts = math.scripts;
        option.unreadTex = math.unread;
        options.push_back(option);
        at = next;
    }
    return options;
}

// Reads a single question and adds it to the output once, through finish(). It holds references to
// the chunk and the output, so both must outlive it.
class GiftQuestionParser {
public:
    // The question written from `start`, the beginning of a line of the chunk.
    GiftQuestionParser(const Chunk& chunk, int start, int number, ParsedSource& out)
        : chunk_(chunk), start_(start), out_(out) {
        question_.number = number;
        question_.line = chunk.lineAt(start);
    }

    // Parses the question; returns where a next question starts in the chunk
    // (written without a blank line between), -1 when none does.
    int run() {
        const QString& text = chunk_.text;
        int at = skipBlanks(start_);
        // The title is passed over and not stored. Without its closing mark the end of the title
        // is unknown, so the rest of the chunk is given up, but the question is still recorded.
        if (QStringView(text).mid(at).startsWith(QLatin1String("::"))) {
            const int end = findUnescaped(text, QStringLiteral("::"), at + 2);
            if (end < 0) {
                problem(question_.line, QStringLiteral("标题缺少结尾的 ::。"));
                finish();
                return -1;
            }
            at = skipBlanks(end + 2);
        }
        static const QRegularExpression formatTag(
            QStringLiteral("^\\[(plain|markdown|html|moodle)\\]"));
        const QRegularExpressionMatch tag = formatTag.match(QStringView(text).mid(at));
        // Must be known before setStem and readAnswers, which both read their text as HTML or
        // plain according to it.
        html_ = tag.hasMatch() && tag.captured(1) == QLatin1String("html");
        if (tag.hasMatch())
            at += int(tag.capturedLength());

        const int open = findUnescaped(text, QStringLiteral("{"), at);
        if (open < 0) {
            // Without answers this is a description. Its text is kept as the stem, and since no
            // brace follows, nothing more in the chunk can be a question.
            question_.otherKind = true;
            problem(question_.line, QStringLiteral("没有答案部分 {…}：只有文字的说明不是选择题。"));
            setStem(text.mid(at), at);
            finish();
            return -1;
        }
        const int close = findUnescaped(text, QStringLiteral("}"), open + 1);
        if (close < 0) {
            question_.otherKind = true;
            problem(chunk_.lineAt(open), QStringLiteral("答案部分缺少结尾的 }。"));
            setStem(text.mid(at, open - at), at);
            finish();
            return -1;
        }
        // Found before the tail is cut, so that the text after the answers stops where the next
        // question begins.
        const int next = nextQuestionAfter(close + 1);
        const QString tail = text.mid(close + 1, next < 0 ? -1 : next - close - 1);
        QString stem = text.mid(at, open - at);
        // Answers in mid-sentence leave a gap in the stem: "Water is {=wet ~dry} today" becomes
        // "Water is _____ today".
        if (!tail.trimmed().isEmpty())
            stem = stem.trimmed() + QStringLiteral(" _____ ") + tail.trimmed();
        setStem(stem, at);
        readAnswers(text.mid(open + 1, close - open - 1), chunk_.lineAt(open));
        finish();
        return next;
    }

private:
    int skipBlanks(int at) const {
        while (at < chunk_.text.size() && chunk_.text.at(at).isSpace())
            ++at;
        return at;
    }

    void problem(int line, const QString& text) {
        out_.problems.push_back({question_.number, line, text});
    }

    void otherKind(int line, const QString& kind) {
        question_.otherKind = true;
        problem(line, QStringLiteral("%1，不是单选题；题库只收单选题。").arg(kind));
    }

    // After the answers: the start of a line that begins a next question (a
    // title, or text with answers of its own), -1 when the rest belongs to this one.
    int nextQuestionAfter(int from) const {
        const QString& text = chunk_.text;
        int brace = findUnescaped(text, QStringLiteral("{"), from);
        // Text on the closing brace's own line always stays with this question. A later line
        // begins the next one if it has a title or if an opening brace stands anywhere from there
        // on, so plain lines before that brace go to the next question's stem.
        for (int at = text.indexOf(QLatin1Char('\n'), from); at >= 0;
             at = text.indexOf(QLatin1Char('\n'), at + 1)) {
            // This brace lies on a line already passed, so it says nothing about the lines to
            // come; look for the next one.
            if (brace >= 0 && brace < at)
                brace = findUnescaped(text, QStringLiteral("{"), at);
            if (brace >= 0 || titleAt(at + 1))
                return at + 1;
        }
        return -1;
    }

    // Whether the line from `at` starts with a title "::", after blanks.
    bool titleAt(int at) const {
        const QString& text = chunk_.text;
        // Stops at the line break, so a title further down is not credited to a blank line above
        // it.
        while (at < text.size() && text.at(at).isSpace() && text.at(at) != QLatin1Char('\n'))
            ++at;
        return QStringView(text).mid(at).startsWith(QLatin1String("::"));
    }

    // The stem written from `offset` in the chunk.
    void setStem(const QString& raw, int offset) {
        const QString plain = unescapeGift(raw);
        if (html_)
            return setHtmlStem(plain, offset);
        bool inCode = false;
        const QStringList lines = plain.split(QLatin1Char('\n'));
        // Fence lines switch code on and off and are not kept. Blank lines are dropped from text
        // but kept in code, where i counts the lines below the stem's start to find the source
        // line.
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (isCodeFence(line)) {
                inCode = !inCode;
                continue;
            }
            if (inCode)
                addStemCode(question_, line, chunk_.lineAt(offset, i));
            else if (!line.trimmed().isEmpty())
                addText(line.trimmed(), {});
        }
    }

    void setHtmlStem(const QString& html, int offset) {
        const HtmlText text = htmlToText(html);
        for (const HtmlLine& line : text.lines) {
            if (line.code)
                addStemCode(question_, line.text, chunk_.lineAt(offset, line.rawLine));
            else
                addText(line.text, line.scripts);
        }
        QStringList pictures = text.pictures;
        static const QString plugin = QStringLiteral("@@PLUGINFILE@@/");
        // Only a single picture with this prefix can become the question's picture. It is taken
        // out of the list, so the report below finds nothing to complain about; two or more are
        // all reported.
        if (pictures.size() == 1 && pictures.front().startsWith(plugin)) {
            const QString name =
                QUrl::fromPercentEncoding(pictures.takeFirst().mid(plugin.size()).toUtf8());
            // Checked after decoding, so a slash written as %2F is caught as well: the name must
            // be that of a file directly in the folder. Otherwise the full list is restored and
            // the picture is reported.
            if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) {
                question_.picture = name;
                question_.pictureLine = chunk_.lineAt(offset);
                question_.exportedPicture = true;
            } else {
                pictures = text.pictures;
            }
        }
        reportPictures(pictures, chunk_.lineAt(offset));
    }

    void addText(const QString& text, const ScriptRuns& scripts) {
        const MathLine math = texToModel(text, scripts);
        addStemText(question_, math.text, math.scripts);
        // Collected from the stem and the options alike, so that finish() can warn for the whole
        // question at once.
        unreadTex_ << math.unread;
    }

    void reportPictures(const QStringList& pictures, int line) {
        for (const QString& src : pictures) {
            const QString name = QString(src).remove(QStringLiteral("@@PLUGINFILE@@/"));
            problem(line, QStringLiteral("题目里有图片 %1，GIFT 文件不带图片；请把图片另存为文件，"
                                         "改用澄岫格式的 \"图片：文件名\" 一行。")
                              .arg(name.isEmpty() ? QStringLiteral("（没有文件名）") : name));
        }
    }

    void readAnswers(QString answers, int line) {
        // Feedback for the whole question is cut first. Left in, its # signs would make a block
        // holding nothing else look like a numerical question instead of an empty one.
        const int general = findUnescaped(answers, QStringLiteral("####"));
        if (general >= 0)
            answers = answers.left(general);
        const QString trimmed = answers.trimmed();
        // The dot also matches line breaks, so feedback after T or F may run over several lines.
        // An option never matches, as it starts with = or ~.
        static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
        if (trimmed.isEmpty())
            return otherKind(line, QStringLiteral("问答题（{} 里没有选项）"));
        if (trimmed.startsWith(QLatin1Char('#')))
            return otherKind(line, QStringLiteral("数值题（{#…}）"));
        if (trueFalse.match(trimmed).hasMatch())
            return otherKind(line, QStringLiteral("判断题（{T} 或 {F}）"));
        // Asked before the options are split, because matching pairs start with = too and would
        // otherwise pass for options.
        if (findUnescaped(trimmed, QStringLiteral("->")) >= 0)
            return otherKind(line, QStringLiteral("配对题（… -> …）"));
        const std::vector<GiftOption> options = splitOptions(trimmed, html_);
        if (options.empty())
            return otherKind(line, QStringLiteral("{} 里没有以 = 或 ~ 开始的选项"));
        if (findUnescaped(trimmed, QStringLiteral("~")) < 0)
            return otherKind(line,
                             QStringLiteral("填空题（只有 = 开始的答案，没有 ~ 开始的错误选项）"));
        int rightCount = 0;
        for (size_t i = 0; i < options.size(); ++i) {
            question_.options << options[i].text;
            if (!options[i].scripts.empty()) {
                // Grown only as far as the last option that has scripts, so the list can be
                // shorter than the options, or empty.
                question_.optionScripts.resize(i + 1);
                question_.optionScripts[i] = options[i].scripts;
            }
            reportPictures(options[i].pictures, line);
            unreadTex_ << options[i].unreadTex;
            if (options[i].right) {
                ++rightCount;
                // With several right options the last one is left here, but the count below then
                // flags the question: "~%50%a ~%50%b ~c" has two.
                question_.answer = optionLetter(int(i));
            }
        }
        question_.answerLine = line;
        // No right option leaves the answer empty, which the checks report.
        if (rightCount > 1)
            return otherKind(line, QStringLiteral("多选题（有 %1 个正确选项）").arg(rightCount));
    }

    // Every way out of run() passes here exactly once. Adding the question even after a problem
    // matters, because the next number is taken from how many there are.
    void finish() {
        warnOfUnreadTex(out_, question_.number, question_.line, unreadTex_);
        out_.questions.push_back(question_);
    }

    const Chunk& chunk_;
    const int start_;
    ParsedSource& out_;
    SourceQuestion question_;
    bool html_ = false;
    QStringList unreadTex_;
};

} // namespace

ParsedSource parseGiftSource(const QStringList& lines) {
    ParsedSource out;
    for (const Chunk& chunk : splitIntoChunks(lines, out.skipped)) {
        // Each round starts past the closing brace of the one before, so the loop moves forward
        // until run() gives -1. The number is worked out anew each time from the questions already
        // added.
        for (int start = 0; start >= 0;)
            start = GiftQuestionParser(chunk, start, int(out.questions.size()) + 1, out).run();
    }
    return out;
}

} // namespace authoring
