/*
 * Turns a Moodle XML export into a ParsedSource. readQuestions streams the XML and builds an
 * Element tree for one <question> at a time, which it hands to the callback in
 * parseMoodleXmlSource. The callback passes multichoice and truefalse to a QuestionReader, which
 * either appends a finished question to the result or returns the reason it is left out. Those
 * reasons and the per-type counts gather in a map ordered by line and become the skipped lines at
 * the end. A refusal of the file discards whatever was taken before it.
 */
#include "moodle_xml_reader.h"

#include "gift_html.h"
#include "paper_answers.h"
#include "tex_math.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>
#include <optional>

namespace authoring {

namespace {

constexpr int kDeepest = 24; // an export nests six deep; a file deeper than this is no export

// An element of one <question>, with what it holds.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    int line = 0;
    std::vector<Element> children;

    // Looks at direct children and gives the first of that name, or null. The pointer goes into
    // `children`, so it holds while that vector is left unchanged.
    const Element* child(const QString& wanted) const {
        for (const Element& c : children) {
            if (c.name == wanted)
                return &c;
        }
        return nullptr;
    }
    // A missing child and an empty one both give an empty string; callers that must tell them
    // apart use child().
    QString childText(const QString& wanted) const {
        const Element* c = child(wanted);
        return c ? c->text : QString();
    }
    QString attribute(const QString& wanted) const { return attributes.value(wanted).toString(); }
};

QString typeName(const QString& type) {
    static const QHash<QString, QString> names = {
        {"shortanswer", "简答题"},   {"essay", "论述题"},      {"matching", "配对题"},
        {"numerical", "数值题"},     {"cloze", "完形填空题"},  {"multianswer", "完形填空题"},
        {"description", "说明文字"}, {"calculated", "计算题"}, {"ddwtos", "拖放题"},
        {"gapselect", "选词填空题"}, {"random", "随机题"}};
    // An unknown type gives an empty name here, which selects the form that quotes the raw type. A
    // known one shows both, so "essay" becomes 论述题（essay）.
    const QString name = names.value(type);
    return name.isEmpty() ? QStringLiteral("“%1”类型的题").arg(type)
                          : QStringLiteral("%1（%2）").arg(name, type);
}

// One <answer> after its HTML and TeX are resolved. It is kept apart from the question until the
// whole set of answers has been judged.
struct Option {
    QString text;
    ScriptRuns scripts;
    double fraction = 0;
    QStringList pictures;
    QStringList unreadTex;
};

Option optionOf(const Element& answer) {
    Option option;
    // A missing or unreadable fraction becomes 0, so such an answer counts as wrong.
    option.fraction = answer.attribute(QStringLiteral("fraction")).toDouble();
    const Element* text = answer.child(QStringLiteral("text"));
    const QString raw = text ? text->text : QString();
    if (answer.attribute(QStringLiteral("format")) == QLatin1String("html")) {
        // The one-line form supplies the text and its scripts; the raw HTML goes through
        // htmlToText as well for the list of pictures, which readOptions uses to turn the question
        // down.
        const HtmlLine line = htmlToOneLine(raw);
        option.text = line.text;
        option.scripts = line.scripts;
        option.pictures = htmlToText(raw).pictures;
    } else {
        option.text = raw.simplified();
    }
    // TeX is resolved after the HTML. Text and scripts are replaced together from the same result,
    // because the runs belong to that text.
    MathLine math = texToModel(option.text, option.scripts);
    option.text = math.text;
    option.scripts = math.scripts;
    option.unreadTex = math.unread;
    return option;
}

// Builds one question in q_ and hands it over at the end of run(). An object serves for a single
// run(), since q_ is then moved away.
class QuestionReader {
public:
    QuestionReader(const Element& question, ParsedSource& out) : question_(question), out_(out) {}

    // The question taken into `out`, or why it is left out; empty when taken.
    QString run() {
        const QString type = question_.attribute(QStringLiteral("type"));
        // Counts the questions already taken, so one left out leaves no gap: after two taken and
        // one skipped, the next is number 3.
        q_.number = int(out_.questions.size()) + 1;
        q_.line = question_.line;
        q_.answerLine = question_.line;
        if (type == QLatin1String("multichoice")) {
            q_.fewerOptionsAllowed = true;
            // A refused question returns before the push_back below, so no half-filled question
            // reaches out_.
            if (const QString why = readOptions(); !why.isEmpty())
                return why;
        } else {
            readTrueFalse();
        }
        if (const QString why = readStem(); !why.isEmpty())
            return why;
        // Options and stem both add to unreadTex_, so the warning has to wait until both are read.
        // It also comes before q_ is moved from.
        warnOfUnreadTex(out_, q_.number, q_.line, unreadTex_);
        out_.questions.push_back(std::move(q_));
        return QString();
    }

private:
    // Names the question in a reason for leaving it out, with a fixed phrase when its name is
    // missing or blank.
    QString named() const {
        const Element* name = question_.child(QStringLiteral("name"));
        const QString text =
            name ? name->childText(QStringLiteral("text")).simplified() : QString();
        return text.isEmpty() ? QStringLiteral("没有名字的题") : QStringLiteral("“%1”").arg(text);
    }

    // Judges the answers as a set before copying any into q_. An empty return means the options
    // were accepted.
    QString readOptions() {
        std::vector<Option> options;
        for (const Element& c : question_.children) {
            if (c.name == QLatin1String("answer"))
                options.push_back(optionOf(c));
        }
        int right = 0;
        int credited = 0;
        for (size_t i = 0; i < options.size(); ++i) {
            // Any positive fraction counts as credit, so two answers worth 50 each make credited 2
            // and the question is refused as multiple-answer although neither reaches 100.
            credited += options[i].fraction > 0 ? 1 : 0;
            if (options[i].fraction >= 100) {
                ++right;
                // The letter follows the position among the <answer> elements: the third one, i =
                // 2, is the third option. With no answer at 100 the field stays as it was.
                q_.answer = optionLetter(int(i));
            }
        }
        // The <single> element can mark a question as multiple-answer even when the fractions
        // credit just one option. A missing element gives an empty string and decides nothing.
        const QString single = question_.childText(QStringLiteral("single")).trimmed();
        if (credited > 1 || right > 1 || single == QLatin1String("false") ||
            single == QLatin1String("0"))
            return QStringLiteral("%1是多选题，不是单选题").arg(named());
        if (options.size() > 4)
            return QStringLiteral("%1有 %2 个选项；题库的题最多四个选项")
                .arg(named())
                .arg(options.size());
        if (options.size() < 2)
            return QStringLiteral("%1只有 %2 个选项").arg(named()).arg(options.size());
        for (size_t i = 0; i < options.size(); ++i) {
            if (!options[i].pictures.isEmpty())
                return QStringLiteral("%1的选项 %2 里有图片；本工具只画题干里的一张图片")
                    .arg(named(), optionLetter(int(i)));
            q_.options << options[i].text;
            unreadTex_ << options[i].unreadTex;
            if (!options[i].scripts.empty()) {
                // optionScripts grows just as far as the last option that has scripts. If B alone
                // has some, its size is 2 with an empty first entry, and C and D have no entry, so
                // it can be shorter than options.
                q_.optionScripts.resize(i + 1);
                q_.optionScripts[i] = options[i].scripts;
            }
        }
        return QString();
    }

    // Fills the two fixed options and takes the answer from the <answer> worth 100. The file's own
    // order of true and false plays no part.
    void readTrueFalse() {
        q_.judgment = true;
        q_.options << judgmentOptions();
        for (const Element& c : question_.children) {
            if (c.name != QLatin1String("answer") ||
                c.attribute(QStringLiteral("fraction")).toDouble() < 100)
                continue;
            const QString value = c.childText(QStringLiteral("text")).trimmed().toLower();
            // "true" in any letter case gives A; other text on the full-credit answer gives B.
            q_.answer = value == QLatin1String("true") ? QStringLiteral("A") : QStringLiteral("B");
        }
    }

    // Adds the stem to q_ piece by piece and returns a reason when its pictures rule the question
    // out. Text added before such a return does no harm, as run() then drops q_.
    QString readStem() {
        const Element* questionText = question_.child(QStringLiteral("questiontext"));
        const Element* text = questionText ? questionText->child(QStringLiteral("text")) : nullptr;
        if (!text)
            return QString(); // an empty stem, which the checks report
        if (questionText->attribute(QStringLiteral("format")) != QLatin1String("html")) {
            // Plain text keeps its line division: each line that is not blank is added trimmed,
            // with no script runs.
            for (const QString& line : text->text.split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty())
                    addText(line.trimmed(), {});
            }
            return QString();
        }
        const HtmlText html = htmlToText(text->text);
        for (const HtmlLine& line : html.lines) {
            // Code bypasses texToModel, so dollar signs or backslashes in a program are not read
            // as formulas. Its place in the source is the line of the <text> element plus the
            // line's offset within the HTML.
            if (line.code)
                addStemCode(q_, line.text, text->line + line.rawLine);
            else
                addText(line.text, line.scripts);
        }
        if (html.pictures.size() > 1)
            return QStringLiteral("%1的题干里有 %2 张图片；一道题只能带一张")
                .arg(named())
                .arg(html.pictures.size());
        if (html.pictures.isEmpty())
            return QString();
        return takePicture(*questionText, html.pictures.front());
    }

    // The common way into the stem for plain and HTML lines. TeX that could not be read is
    // collected for the one warning in run().
    void addText(const QString& text, const ScriptRuns& scripts) {
        const MathLine math = texToModel(text, scripts);
        addStemText(q_, math.text, math.scripts);
        unreadTex_ << math.unread;
    }

    QString takePicture(const Element& questionText, const QString& src) {
        static const QString plugin = QStringLiteral("@@PLUGINFILE@@/");
        if (!src.startsWith(plugin))
            return QStringLiteral("%1的图片 %2 不在导出文件里").arg(named(), src);
        // The src is percent-encoded while the name attribute is compared as it stands, so
        // "@@PLUGINFILE@@/a%20b.png" has to become "a b.png" first.
        const QString name = QUrl::fromPercentEncoding(src.mid(plugin.size()).toUtf8());
        for (const Element& file : questionText.children) {
            if (file.name == QLatin1String("file") &&
                file.attribute(QStringLiteral("name")) == name &&
                file.attribute(QStringLiteral("encoding")) == QLatin1String("base64")) {
                q_.picture = name;
                q_.pictureLine = file.line;
                // fromBase64 passes over characters outside its alphabet, so line breaks in the
                // encoded text do not disturb the bytes.
                q_.pictureBytes = QByteArray::fromBase64(file.text.toLatin1());
                return QString();
            }
        }
        return QStringLiteral("%1要的图片 %2 不在导出文件里").arg(named(), name);
    }

    // Both are references, so the element and the result must outlive the reader. The callback
    // meets this by using a temporary reader within one expression.
    const Element& question_;
    ParsedSource& out_;
    SourceQuestion q_;
    QStringList unreadTex_;
};

struct XmlRefusal {
    int line = 0;
    QString text;
};

// Reads the file's <question> elements one by one, handing each to `take`.
template <typename Take> std::optional<XmlRefusal> readQuestions(const QString& xml, Take take) {
    QXmlStreamReader reader(xml);
    // The elements now open, outermost first: index 0 is <quiz>, index 1 one of its direct
    // children.
    std::vector<Element> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const int line = int(reader.lineNumber());
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return XmlRefusal{line,
                              QStringLiteral("文件里有 DTD 或实体定义（<!DOCTYPE …>），Moodle "
                                             "导出的文件没有这些；本工具不读这样的文件。")};
        case QXmlStreamReader::StartElement:
            // Tested before the push, so the stack holds at most kDeepest elements.
            if (open.size() >= size_t(kDeepest))
                return XmlRefusal{line,
                                  QStringLiteral("XML 元素套得太深，这不是 Moodle 导出的文件。")};
            // An empty stack means this is the root, the one place where the name is checked.
            if (open.empty() && reader.name() != QLatin1String("quiz"))
                return XmlRefusal{line, QStringLiteral("XML 文件的根元素不是 <quiz>，这不是 Moodle "
                                                       "导出的题目文件。")};
            open.push_back(Element{reader.name().toString(), reader.attributes(), {}, line, {}});
            break;
        case QXmlStreamReader::Characters:
            // Text directly under <quiz> belongs to no question and is dropped. Text may arrive in
            // several pieces, hence the appending.
            if (!open.empty() && open.size() > 1)
                open.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            // The reader reports an end just for an element it has started, so the stack is not
            // empty here. Once popped, its size tells where the element stood: 1 means a direct
            // child of <quiz>, which is handed over if it is a question and dropped otherwise; a
            // deeper one moves into its parent.
            Element done = std::move(open.back());
            open.pop_back();
            if (open.size() == 1 && done.name == QLatin1String("question"))
                take(done);
            else if (open.size() > 1)
                open.back().children.push_back(std::move(done));
            break;
        }
        default:
            break;
        }
    }
    // An XML error also ends the loop above. Questions before the error have already gone to
    // `take`, so the caller must discard them.
    if (reader.hasError())
        return XmlRefusal{int(reader.lineNumber()),
                          QStringLiteral("XML 写得不完整或有错，读到这里读不下去了；请从 Moodle "
                                         "重新导出。")};
    return std::nullopt;
}

// What is left out, by line: questions on one line (an export written without
// line breaks) make one skipped line.
using SkippedByLine = std::map<int, QString>;

// A second reason for the same line is joined to the first with "；"; the first use of a line
// creates its empty entry.
void addSkipped(SkippedByLine& skipped, int line, const QString& text) {
    QString& at = skipped[line];
    at += (at.isEmpty() ? QString() : QStringLiteral("；")) + text;
}

} // namespace

bool isMoodleXml(const QStringList& lines) {
    // Past the XML declaration and comments, the first element.
    const QString head = lines.mid(0, 20).join(QLatin1Char('\n'));
    int at = 0;
    // Each pass steps over one declaration or comment. An unclosed one ends the search with false,
    // and so does running out of text.
    for (;;) {
        while (at < head.size() && head.at(at).isSpace())
            ++at;
        const QStringView rest = QStringView(head).mid(at);
        if (rest.startsWith(QLatin1String("<?"))) {
            const int end = head.indexOf(QLatin1String("?>"), at + 2);
            if (end < 0)
                return false;
            at = end + 2;
        } else if (rest.startsWith(QLatin1String("<!--"))) {
            // Searching past the four opening characters keeps "<!-->" from being taken as its own
            // end.
            const int end = head.indexOf(QLatin1String("-->"), at + 4);
            if (end < 0)
                return false;
            at = end + 3;
        } else {
            // The character after "<quiz" must end the name, so "<quizzes>" does not match. The
            // size test keeps at(5) in range.
            return rest.startsWith(QLatin1String("<quiz")) && rest.size() > 5 &&
                   (rest.at(5).isSpace() || rest.at(5) == QLatin1Char('>') ||
                    rest.at(5) == QLatin1Char('/'));
        }
    }
}

ParsedSource parseMoodleXmlSource(const QStringList& lines) {
    ParsedSource out;
    std::map<QString, std::pair<int, int>> otherTypes; // type: its first line, its count
    SkippedByLine skipped;
    const std::optional<XmlRefusal> refusal =
        readQuestions(lines.join(QLatin1Char('\n')), [&](const Element& question) {
            const QString type = question.attribute(QStringLiteral("type"));
            if (type == QLatin1String("category"))
                return;
            if (type != QLatin1String("multichoice") && type != QLatin1String("truefalse")) {
                auto [it, added] = otherTypes.try_emplace(type, question.line, 0);
                ++it->second.second;
                return;
            }
            const QString why = QuestionReader(question, out).run();
            if (!why.isEmpty())
                addSkipped(skipped, question.line, why + QStringLiteral("，没有收入题库。"));
        });
    // Nothing from a refused file is kept: a fresh result carries the single problem, its line
    // held within the number of lines given.
    if (refusal) {
        ParsedSource refused;
        refused.problems.push_back({0, qBound(0, refusal->line, int(lines.size())), refusal->text});
        return refused;
    }
    // Added after the named questions, so on a shared line their reasons come first.
    for (const auto& [type, place] : otherTypes)
        addSkipped(skipped, place.first,
                   QStringLiteral("%1%2 道，不是单选题，没有收入题库。")
                       .arg(typeName(type))
                       .arg(place.second));
    for (const auto& [line, text] : skipped)
        out.skipped.push_back({line, text, 0, true});
    return out;
}

} // namespace authoring
