/*
 * Turns the bytes of a .docx into questions by writing its paragraphs out as plain lines and
 * letting a text reader parse them. The remaining work is mapping back: what the reader returns
 * refers to handed lines by number, counted from 1, so the list of handed lines is kept to recover
 * script runs and paragraph places. Script runs are looked up while questions still hold line
 * numbers, then the numbers become places, and pictures are matched to questions by place last. A
 * package part that cannot be read refuses the whole document, while a bad picture is only a
 * problem of its question.
 */
#include "docx_reader.h"

#include "docx_body.h"
#include "format_detection.h"
#include "package_relationships.h"
#include "paste_lines.h"
#include "source_lines.h"
#include "zip_package.h"

#include <algorithm>

namespace authoring {

namespace {

// A line handed to the text reader and where it came from.
struct HandedLine {
    QString text;
    int place = 0;
    ScriptRuns scripts;
};

// A paragraph holding only a picture is not blank, so it is never turned into a code line by
// joinCode.
bool isBlankParagraph(const DocxParagraph& p) {
    return p.text.text.trimmed().isEmpty() && p.pictures.isEmpty();
}

// An empty paragraph between two code paragraphs is a blank line of the code.
void joinCode(std::vector<DocxParagraph>& body) {
    // Blank paragraphs become code only when code stands on both sides: code, blank, blank, code
    // turns into four code paragraphs and so one fenced block, while blanks after the last code
    // paragraph stay ordinary text.
    for (size_t i = 0; i < body.size(); ++i) {
        if (!body[i].code)
            continue;
        size_t j = i + 1;
        while (j < body.size() && !body[j].code && isBlankParagraph(body[j]))
            ++j;
        if (j < body.size() && body[j].code) {
            for (size_t k = i + 1; k < j; ++k)
                body[k].code = true;
        }
    }
}

// Serves one document and one call of run(): handed_ and headings_ are filled by handOver and
// never cleared.
class DocxReading {
public:
    explicit DocxReading(const QByteArray& bytes) : zip_(bytes) {}

    ParsedSource run() {
        if (!zip_.problem().isEmpty())
            return refusedSource(zip_.problem());
        // One string collects the failure of each step and is tested after each, so a later step
        // never runs on a part that was refused.
        QString problem;
        const std::optional<QByteArray> document =
            zip_.read(QStringLiteral("word/document.xml"), problem);
        if (!document)
            return refusedSource(problem);
        // Styles and numbering are read before the body because readDocxBody takes both. The
        // numbering is not const, since asking it for a label counts the paragraph.
        const DocxStyles styles = DocxStyles::read(
            zip_.readOptional(QStringLiteral("word/styles.xml"), problem), problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        DocxNumbering numbering = DocxNumbering::read(
            zip_.readOptional(QStringLiteral("word/numbering.xml"), problem), problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        const QString relationships = QStringLiteral("word/_rels/document.xml.rels");
        targets_ = readRelationships(zip_.readOptional(relationships, problem), relationships,
                                     QStringLiteral("word"), OfficePackage::Document, problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        std::vector<DocxParagraph> body = readDocxBody(*document, styles, numbering, problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        // Must come before handOver, which opens and closes a fence wherever the code flag
        // changes; an unmarked blank would split one listing into two.
        joinCode(body);
        handOver(body);

        QStringList lines;
        for (const HandedLine& line : handed_)
            lines << line.text;
        if (lines.isEmpty())
            return ParsedSource();
        // When no form stands out the lines still go to the Aiken reader rather than being refused
        // here.
        const SourceFormat form = detectFormat(lines).value_or(SourceFormat::Aiken);
        const RegisteredReader& reader = readerFor(form);
        ParsedSource out = reader.read ? reader.read(lines) : ParsedSource();
        // The order of these steps matters. addScripts uses question.line as an index into the
        // handed lines, so it must run before toPlaces overwrites it with a paragraph place;
        // addPictures compares question.line with paragraph places, so it must run after.
        addScripts(out);
        toPlaces(out);
        out.places = PlaceKind::Paragraph;
        addPictures(out, body);
        return out;
    }

private:
    void hand(const QString& text, int place, ScriptRuns scripts = {}) {
        handed_.push_back({text, place, std::move(scripts)});
    }

    // The paragraphs as lines: a soft line break starts a line, a heading is
    // left out as a blank line (and told as skipped), code goes between fences.
    void handOver(const std::vector<DocxParagraph>& body) {
        bool inCode = false;
        int lastPlace = 0;
        for (const DocxParagraph& p : body) {
            // Tested before the heading case, so a heading right after code still closes the
            // fence. The closing fence takes the place of the last code paragraph, not of the one
            // that follows.
            if (inCode && !p.code) {
                hand(QStringLiteral("```"), lastPlace);
                inCode = false;
            }
            lastPlace = p.place;
            if (p.heading) {
                // The blank line keeps the heading's words out of the question text around it; the
                // words go to headings_, which toPlaces merges into the skipped lines.
                hand(QString(), p.place);
                if (!p.text.text.trimmed().isEmpty())
                    headings_.push_back({p.place, p.text.text.simplified()});
                continue;
            }
            if (p.code && !inCode) {
                hand(QStringLiteral("```"), p.place);
                inCode = true;
            }
            // Offset of the current line in the paragraph's text, needed to cut out its script
            // runs. For "ab\ncd" the lines start at 0 and 3, the extra one being the line break.
            int start = 0;
            for (const QString& line : p.text.text.split(QLatin1Char('\n'))) {
                hand(line, p.place,
                     p.code ? ScriptRuns() : p.text.scriptsWithin(start, line.size()));
                start += line.size() + 1;
            }
        }
        if (inCode)
            hand(QStringLiteral("```"), lastPlace);
    }

    // The script runs of `text` where it was written on a handed line (from 1) between
    // `from` and `to`: a stem line, or (`option` from 0) that option after its letter.
    ScriptRuns scriptsOf(const QString& text, int from, int to, int option = -1) const {
        if (text.isEmpty())
            return {};
        // Lines count from 1 while handed_ counts from 0. Both ends are clamped, so a question
        // without a usable line number still searches within the list.
        for (int i = std::max(from, 1); i <= to && i <= int(handed_.size()); ++i) {
            const HandedLine& line = handed_[size_t(i - 1)];
            if (line.scripts.empty())
                continue;
            // The search runs on the marker form, but the offset found is applied to line.text and
            // its runs, so this relies on markerForm keeping every character at its position.
            const QString marked = markerForm(line.text);
            int after = 0;
            if (option >= 0) {
                const std::vector<OptionLine> options = optionsOnLine(line.text);
                const auto it =
                    std::find_if(options.begin(), options.end(), [&](const OptionLine& o) {
                        return o.index == option && o.text == text;
                    });
                if (it == options.end())
                    continue;
                // Steps over the letters of the options up to the wanted one, so that equal texts
                // are told apart. In "A．x B．x" the letter A is at 0 and B at 4; for option B the
                // search starts at 5 and finds the x at 6, not the one at 2.
                for (int k = 0; k <= int(it - options.begin()); ++k)
                    after = marked.indexOf(optionLetter(options[size_t(k)].index), after) + 1;
            }
            const int at = marked.indexOf(markerForm(text), after);
            if (at < 0)
                continue;
            return DocxText{line.text, line.scripts}.scriptsWithin(at, int(text.size()));
        }
        return {};
    }

    void addScripts(ParsedSource& out) const {
        for (size_t q = 0; q < out.questions.size(); ++q) {
            SourceQuestion& question = out.questions[q];
            const int from = question.line;
            // A question reaches to the line before the next one, the last question to the end of
            // the document, so a text repeated in another question is not matched.
            const int to =
                q + 1 < out.questions.size() ? out.questions[q + 1].line - 1 : int(handed_.size());
            for (StemBlock& block : question.stem) {
                if (block.kind != StemBlock::Kind::Text)
                    continue;
                for (int i = 0; i < block.lines.size(); ++i) {
                    ScriptRuns runs = scriptsOf(block.lines.at(i), from, to);
                    if (runs.empty())
                        continue;
                    // Sized only once a run is found: a block without scripts keeps an empty list,
                    // otherwise the list runs parallel to block.lines.
                    block.scripts.resize(size_t(block.lines.size()));
                    block.scripts[size_t(i)] = std::move(runs);
                }
            }
            for (int i = 0; i < question.options.size(); ++i) {
                ScriptRuns runs = scriptsOf(question.options.at(i), from, to, i);
                if (runs.empty())
                    continue;
                question.optionScripts.resize(size_t(question.options.size()));
                question.optionScripts[size_t(i)] = std::move(runs);
            }
        }
    }

    int placeOf(int line) const {
        // Gives 0 for a number outside the handed lines, so an unset line of 0 stays 0.
        return line >= 1 && line <= int(handed_.size()) ? handed_[size_t(line - 1)].place : 0;
    }

    // Lines handed over become places in the document: its paragraphs.
    void toPlaces(ParsedSource& out) const {
        for (SourceQuestion& q : out.questions) {
            q.line = placeOf(q.line);
            q.answerLine = placeOf(q.answerLine);
            q.pictureLine = placeOf(q.pictureLine);
            for (StemBlock& block : q.stem) {
                for (int& line : block.sourceLines)
                    line = placeOf(line);
            }
        }
        for (SourceProblem& p : out.problems)
            p.line = placeOf(p.line);
        std::vector<SkippedLine> skipped;
        // The reader's skipped lines and the headings come as two lists. They are merged in
        // document order, and the stable sort leaves the reader's entry first when both have the
        // same place.
        for (SkippedLine s : out.skipped) {
            s.line = placeOf(s.line);
            skipped.push_back(s);
        }
        skipped.insert(skipped.end(), headings_.begin(), headings_.end());
        std::stable_sort(
            skipped.begin(), skipped.end(),
            [](const SkippedLine& a, const SkippedLine& b) { return a.line < b.line; });
        // A paragraph broken into several lines is told once.
        out.skipped.clear();
        for (const SkippedLine& s : skipped) {
            // Compares with the last kept entry only, which is enough because equal places are
            // neighbours after the sort.
            if (out.skipped.empty() || out.skipped.back().line != s.line)
                out.skipped.push_back(s);
        }
    }

    // The picture of a question: the first one in its paragraphs.
    void addPictures(ParsedSource& out, const std::vector<DocxParagraph>& body) {
        size_t q = 0;
        for (const DocxParagraph& p : body) {
            // Paragraphs and questions are walked together, q moving forward only. With questions
            // at places 3 and 7, a picture at 5 belongs to the first, one at 7 to the second, and
            // one at 2 to none.
            while (q + 1 < out.questions.size() && out.questions[q + 1].line <= p.place)
                ++q;
            if (p.pictures.isEmpty() || out.questions.empty() || out.questions[q].line > p.place)
                continue;
            SourceQuestion& question = out.questions[q];
            for (const QString& id : p.pictures)
                addPicture(out, question, p.place, id);
        }
    }

    void addPicture(ParsedSource& out, SourceQuestion& question, int place, const QString& id) {
        const auto target = targets_.constFind(id);
        if (target == targets_.constEnd())
            return; // a picture linked from outside the document: not in it
        // The first picture that could be taken stays and each further one is reported. A picture
        // that failed below leaves question.picture empty, so a later one can still fill it.
        if (!question.picture.isEmpty()) {
            out.problems.push_back({question.number, place,
                                    QStringLiteral("一道题只能有一张图片，这道题有不止一张。")});
            return;
        }
        const QString name = target->target;
        QString problem;
        const std::optional<QByteArray> bytes = zip_.read(name, problem);
        if (!bytes) {
            out.problems.push_back({question.number, place, problem});
            return;
        }
        if (isVectorPicture(*bytes)) {
            out.problems.push_back(
                {question.number, place,
                 QStringLiteral("这道题的图片是 EMF/WMF 矢量图（%1），本工具画不出来："
                                "请在 Word 或 WPS 里把它另存为 PNG 图片，再插入 PNG 图片。")
                     .arg(name)});
            return;
        }
        question.picture = name;
        question.pictureBytes = *bytes;
        question.pictureLine = place;
    }

    static bool isVectorPicture(const QByteArray& bytes) {
        // A file too short for the first test gives a shorter piece that matches nothing. The last
        // two signatures contain zero bytes, so their length is given; as plain C strings they
        // would end at the first zero.
        return bytes.mid(40, 4) == " EMF" || bytes.startsWith("\xD7\xCD\xC6\x9A") ||
               bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
               bytes.startsWith(QByteArray("\x02\x00\x09\x00", 4));
    }

    ZipPackage zip_;
    QHash<QString, Relationship> targets_; // by relationship id
    // Line n, as the text reader counts, is at index n - 1. The order must not change once the
    // reader has run.
    std::vector<HandedLine> handed_;
    std::vector<SkippedLine> headings_;
};

} // namespace

ParsedSource parseDocxSource(const QByteArray& bytes) {
    return DocxReading(bytes).run();
}

} // namespace authoring
