/*
 * Walks the XML of a Word body once, front to back, and turns it into a flat list of paragraphs,
 * with tables folded into lines of text. The styles are read first, since each paragraph looks up
 * its style id to learn whether it is code, a heading or numbered. The numbering is shared and
 * changes on the way: every numbered paragraph, in a table or not, moves its list on by one, so
 * paragraphs must be read in document order and once each. Tables are gathered whole before they
 * are written out, because their first rows decide their form.
 */
#include "docx_body.h"

#include "docx_math.h"
#include "package_xml.h"

namespace authoring {

namespace {

// Whether a face is monospaced: Consolas, Courier New, 等宽 …
bool isMonospaceFace(const QString& face) {
    // A part of the name is enough, so "DejaVu Sans Mono" matches by "mono". An empty face matches
    // nothing.
    const QString f = face.toLower();
    static const char* const faces[] = {"consolas", "courier",     "mono",        "lucida console",
                                        "menlo",    "monaco",      "source code", "fixedsys",
                                        "terminal", "inconsolata", "fira code",   "cascadia"};
    for (const char* name : faces) {
        if (f.contains(QLatin1String(name)))
            return true;
    }
    return f.contains(QStringLiteral("等宽"));
}

bool isCodeStyleName(const QString& name) {
    const QString n = name.toLower();
    return n.contains(QLatin1String("code")) || n.contains(QStringLiteral("代码")) ||
           n.contains(QStringLiteral("程序")) || n.contains(QLatin1String("preformatted")) ||
           n.contains(QLatin1String("source text"));
}

bool isHeadingStyleName(const QString& name) {
    const QString n = name.toLower();
    // Headings match by their beginning, which lets the level follow ("heading 2"); the two title
    // names must match whole.
    return n.startsWith(QLatin1String("heading")) || n.startsWith(QStringLiteral("标题")) ||
           n == QLatin1String("title") || n == QLatin1String("subtitle");
}

// What counts as written: not blanks.
int visibleChars(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        n += c.isSpace() ? 0 : 1;
    return n;
}

QString withoutBlanks(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// One cursor, part_, serves all the read methods. Each is called with the cursor on the start of
// its element, notes the depth there and reads until the depth falls below it, so the end tag is
// consumed too and the caller's loop goes on with what follows. A method that stopped early would
// leave its children to the caller.
class BodyReader {
public:
    BodyReader(const QByteArray& document, const DocxStyles& styles, DocxNumbering& numbering)
        : part_(document, QStringLiteral("word/document.xml")), styles_(styles),
          numbering_(numbering) {}

    // Elements with no case here, such as a content control, are simply entered, so the paragraphs
    // inside them are found at any depth. The result is moved out of out_, so a reader is good for
    // one call.
    std::vector<DocxParagraph> read(QString& problem) {
        while (part_.next()) {
            if (part_.atStart("w:p")) {
                DocxParagraph p;
                p.place = ++place_;
                readParagraph(p);
                out_.push_back(std::move(p));
            } else if (part_.atStart("w:tbl")) {
                // The paragraphs inside a table take no place of their own; each line that
                // emitTable writes takes one.
                emitTable(readTable());
            } else if (skipped()) {
                part_.skipElement();
            }
        }
        problem = part_.problem();
        return std::move(out_);
    }

private:
    struct Row {
        QStringList cells;
        QStringList pictures;
    };

    // Deleted text, text boxes' alternatives, field codes: not what the page shows.
    bool skipped() const {
        // Inserted text (w:ins) isn't listed, so it is walked into and read like any other.
        return part_.atStart("w:del") || part_.atStart("w:moveFrom") ||
               part_.atStart("mc:Fallback") || part_.atStart("w:delText") ||
               part_.atStart("w:instrText");
    }

    // The text is collected apart from the paragraph, because the label that goes before it is
    // only known once the properties have been read. The two tallies, of visible characters in
    // monospaced and in other runs, decide at the end whether the paragraph is code.
    void readParagraph(DocxParagraph& p) {
        QXmlStreamReader& xml = part_.xml();
        const int depth = part_.depth();
        int numId = 0;
        int level = 0;
        int monospace = 0;
        int other = 0;
        DocxText text;
        while (part_.next() && part_.depth() >= depth) {
            if (xml.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (part_.atStart("w:pPr")) {
                readParagraphProperties(p, numId, level);
            } else if (part_.atStart("w:r")) {
                readRun(text, p.pictures, monospace, other);
            } else if (part_.atStart("m:oMath") || part_.atStart("m:oMathPara")) {
                // An equation counts as ordinary text, so a paragraph that holds one isn't taken
                // for code by its faces. The size before the call marks where the added text
                // begins.
                const int before = int(text.text.size());
                readDocxMath(part_, text);
                other += visibleChars(text.text.mid(before));
            } else if (skipped()) {
                part_.skipElement();
            }
        }
        // Code by its faces means that every visible character is monospaced: "int x;" all in
        // Consolas tallies 5 and 0 and is code, while one letter in another face makes it not.
        // Blanks count for neither, and an empty paragraph isn't code unless its style says so.
        p.code = p.code || (monospace > 0 && other == 0);
        // Asking for the label also advances the list, so this runs exactly once for a numbered
        // paragraph, even one without text.
        const QString label = numId > 0 ? numbering_.next(numId, level) : QString();
        // Bullets and unknown lists give an empty label, and then no blank is put in front either.
        if (!label.isEmpty())
            p.text.append(label + QLatin1Char(' '));
        p.text.append(text);
    }

    // The style gives the list and level, and what the paragraph states itself replaces them one
    // by one. With a style that gives list 3, level 0, followed by a w:ilvl of 1, the result is
    // list 3, level 1. The flag keeps a style read later from undoing this.
    void readParagraphProperties(DocxParagraph& p, int& numId, int& level) {
        const int depth = part_.depth();
        bool ownNumbering = false;
        while (part_.next() && part_.depth() >= depth) {
            if (part_.atStart("w:pStyle")) {
                const QString style = part_.attribute("w:val");
                p.code = p.code || styles_.code.count(style) > 0;
                p.heading = p.heading || styles_.heading.count(style) > 0;
                const auto list = styles_.numbering.find(style);
                if (list != styles_.numbering.end() && !ownNumbering) {
                    numId = list->second.first;
                    level = list->second.second;
                }
            } else if (part_.atStart("w:numId")) {
                numId = part_.intAttribute("w:val", 0); // 0: not numbered, whatever the style says
                ownNumbering = true;
            } else if (part_.atStart("w:ilvl")) {
                level = part_.intAttribute("w:val", 0);
                ownNumbering = true;
            } else if (part_.atStart("w:outlineLvl")) {
                // Outline levels 0 to 8 are headings; 9 stands for body text.
                p.heading = p.heading || part_.intAttribute("w:val", 0) < 9;
            } else if (part_.atStart("w:rPr") || skipped()) {
                part_.skipElement(); // the paragraph mark's look, or a tracked change of it
            }
        }
    }

    // Script and code hold for the whole run. They are set by its w:rPr, which stands before the
    // text in a run, so they are known when the first w:t arrives.
    void readRun(DocxText& text, QStringList& pictures, int& monospace, int& other) {
        QXmlStreamReader& xml = part_.xml();
        const int depth = part_.depth();
        std::optional<ScriptRun::Kind> script;
        bool code = false;
        while (part_.next() && part_.depth() >= depth) {
            if (xml.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (part_.atStart("w:rPr")) {
                readRunProperties(script, code);
            } else if (part_.atStart("w:t")) {
                // The characters go to one of the two tallies that readParagraph compares.
                const QString t = part_.readText();
                text.append(t, script);
                (code ? monospace : other) += visibleChars(t);
            } else if (part_.atStart("w:tab")) {
                text.append(QStringLiteral("\t"));
            } else if (part_.atStart("w:br")) {
                // A w:br without a type is a line break within the text; page and column breaks
                // only move the text on the page and add nothing.
                const QString type = part_.attribute("w:type");
                if (type != QLatin1String("page") && type != QLatin1String("column"))
                    text.append(QStringLiteral("\n"));
            } else if (part_.atStart("w:cr")) {
                text.append(QStringLiteral("\n"));
            } else if (part_.atStart("w:noBreakHyphen")) {
                text.append(QStringLiteral("-"), script);
            } else if (part_.atStart("w:drawing") || part_.atStart("w:pict") ||
                       part_.atStart("w:object")) {
                // This consumes the whole drawing, so the text of a text box inside it doesn't get
                // into the paragraph. Only the picture ids are kept.
                readPictures(pictures);
            } else if (skipped()) {
                part_.skipElement();
            }
        }
    }

    void readRunProperties(std::optional<ScriptRun::Kind>& script, bool& code) {
        const int depth = part_.depth();
        while (part_.next() && part_.depth() >= depth) {
            if (part_.atStart("w:rFonts")) {
                // A face named on the run replaces what a w:rStyle before it said, while a
                // w:rStyle can only turn code on.
                code = isMonospaceFace(part_.attribute("w:ascii")) ||
                       isMonospaceFace(part_.attribute("w:hAnsi"));
            } else if (part_.atStart("w:rStyle")) {
                code = code || styles_.code.count(part_.attribute("w:val")) > 0;
            } else if (part_.atStart("w:vertAlign")) {
                // Any other value, such as baseline, leaves the run without a script.
                const QString v = part_.attribute("w:val");
                if (v == QLatin1String("superscript"))
                    script = ScriptRun::Kind::Super;
                else if (v == QLatin1String("subscript"))
                    script = ScriptRun::Kind::Sub;
            } else if (skipped() || part_.atStart("w:rPrChange")) {
                part_.skipElement();
            }
        }
    }

    // A picture's relationship: a:blip r:embed in a drawing, v:imagedata r:id in VML.
    void readPictures(QStringList& pictures) {
        const int depth = part_.depth();
        while (part_.next() && part_.depth() >= depth) {
            // A blip without r:embed, such as a picture that is only linked, adds nothing.
            if (part_.atStart("a:blip") && !part_.attribute("r:embed").isEmpty())
                pictures << part_.attribute("r:embed");
            else if (part_.atStart("v:imagedata") && !part_.attribute("r:id").isEmpty())
                pictures << part_.attribute("r:id");
            else if (skipped())
                part_.skipElement();
        }
    }

    // Rows and cells are opened by their start tags, and whatever follows goes into the last cell
    // of the last row. The checks for an empty list make sure that there is such a cell before
    // back() or last() is used, even when text comes before any w:tr or w:tc.
    std::vector<Row> readTable() {
        std::vector<Row> rows;
        const int depth = part_.depth();
        while (part_.next() && part_.depth() >= depth) {
            if (part_.atStart("w:tr")) {
                rows.emplace_back();
            } else if (part_.atStart("w:tc")) {
                if (rows.empty())
                    rows.emplace_back();
                rows.back().cells << QString();
            } else if (part_.atStart("w:p")) {
                DocxParagraph p;
                readParagraph(p);
                if (rows.empty())
                    rows.emplace_back();
                Row& row = rows.back();
                if (row.cells.isEmpty())
                    row.cells << QString();
                QString& cell = row.cells.last();
                const QString t = p.text.text.trimmed();
                // Paragraphs of one cell are joined by a blank, and empty ones add none: "A", ""
                // and "B" give "A B".
                cell += (cell.isEmpty() || t.isEmpty() ? QString() : QStringLiteral(" ")) + t;
                row.pictures << p.pictures;
            } else if (part_.atStart("w:tbl")) {
                // A table in a cell: its rows' text in the cell.
                const std::vector<Row> inner = readTable();
                if (rows.empty())
                    rows.emplace_back();
                Row& row = rows.back();
                if (row.cells.isEmpty())
                    row.cells << QString();
                for (const Row& r : inner) {
                    row.cells.last() += QLatin1Char(' ') + r.cells.join(QStringLiteral("　"));
                    row.pictures << r.pictures;
                }
            } else if (skipped()) {
                part_.skipElement();
            }
        }
        return rows;
    }

    // Blanks are dropped before comparing, because headers are often spaced out: "题 号" is 题号.
    static bool isNumberHeader(const QString& cell) {
        const QString c = withoutBlanks(cell);
        return c == QStringLiteral("题号") || c == QStringLiteral("题目");
    }

    static bool isAnswerHeader(const QString& cell) {
        const QString c = withoutBlanks(cell);
        return c == QStringLiteral("答案") || c == QStringLiteral("参考答案") ||
               c == QStringLiteral("正确答案");
    }

    static QString pairs(const QStringList& numbers, const QStringList& answers) {
        QStringList out;
        for (int i = 0; i < numbers.size() && i < answers.size(); ++i) {
            if (!withoutBlanks(numbers.at(i)).isEmpty())
                out << withoutBlanks(numbers.at(i)) + QStringLiteral("．") +
                           withoutBlanks(answers.at(i));
        }
        return out.join(QStringLiteral("　"));
    }

    void addRow(const QString& text, const QStringList& pictures) {
        DocxParagraph p;
        p.place = ++place_;
        p.text.append(text);
        p.pictures = pictures;
        out_.push_back(std::move(p));
    }

    // An answer key in rows (题号 1 2 3 / 答案 C A B) or in columns (题号 答案 / 1 C);
    // any other table a line a row, its cells side by side (options in a table).
    void emitTable(const std::vector<Row>& rows) {
        if (!rows.empty() && rows.front().cells.size() >= 2 &&
            isNumberHeader(rows.front().cells.at(0)) && isAnswerHeader(rows.front().cells.at(1))) {
            addRow(QString(), {});
            for (size_t i = 1; i < rows.size(); ++i) {
                const QStringList& cells = rows[i].cells;
                // out_.back() is the paragraph addRow has just added; nothing else may be added to
                // out_ while this loop runs.
                out_.back().text.append((i > 1 ? QStringLiteral("　") : QString()) +
                                        pairs(cells.mid(0, 1), cells.mid(1, 1)));
            }
            return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const QStringList& cells = rows[i].cells;
            // A key in rows uses up two rows at a time, hence the extra step of i. One table may
            // hold several such pairs, as when 题号 11 to 20 follow below 1 to 10. The last row has
            // no partner and is written as an ordinary one.
            if (i + 1 < rows.size() && !cells.isEmpty() && isNumberHeader(cells.at(0)) &&
                !rows[i + 1].cells.isEmpty() && isAnswerHeader(rows[i + 1].cells.at(0))) {
                addRow(pairs(cells.mid(1), rows[i + 1].cells.mid(1)), {});
                ++i;
                continue;
            }
            QStringList written;
            for (const QString& cell : cells) {
                if (!cell.trimmed().isEmpty())
                    written << cell.trimmed();
            }
            // A row whose cells are all empty still gives a paragraph, so its place is counted and
            // its pictures are kept.
            addRow(written.join(QStringLiteral("　")), rows[i].pictures);
        }
    }

    PartXml part_;
    // Both references must outlive the reader; the numbering is the caller's object, and its
    // counters move while the body is read.
    const DocxStyles& styles_;
    DocxNumbering& numbering_;
    std::vector<DocxParagraph> out_;
    int place_ = 0;
};

} // namespace

// The id is set only between the start and end of a w:style, so the document's defaults, which
// stand outside any style, are passed over. Without a styles part the result is empty and
// `problem` is left as it was.
DocxStyles DocxStyles::read(const QByteArray& bytes, QString& problem) {
    DocxStyles out;
    if (bytes.isEmpty())
        return out;
    PartXml part(bytes, QStringLiteral("word/styles.xml"));
    QString id;
    while (part.next()) {
        if (part.atStart("w:style")) {
            id = part.attribute("w:styleId");
        } else if (part.atEnd("w:style")) {
            id.clear();
        } else if (id.isEmpty()) {
            continue;
        } else if (part.atStart("w:name")) {
            const QString name = part.attribute("w:val");
            if (isCodeStyleName(name))
                out.code.insert(id);
            if (isHeadingStyleName(name))
                out.heading.insert(id);
        } else if (part.atStart("w:rFonts")) {
            if (isMonospaceFace(part.attribute("w:ascii")) ||
                isMonospaceFace(part.attribute("w:hAnsi")))
                out.code.insert(id);
        } else if (part.atStart("w:outlineLvl")) {
            if (part.intAttribute("w:val", 0) < 9)
                out.heading.insert(id);
        } else if (part.atStart("w:numId")) {
            // The number and the level arrive separately, and the first of them creates the entry
            // with the other at 0: a w:numId of 3 alone gives list 3, level 0.
            out.numbering[id].first = part.intAttribute("w:val", 0);
        } else if (part.atStart("w:ilvl")) {
            out.numbering[id].second = part.intAttribute("w:val", 0);
        }
    }
    problem = part.problem();
    return out;
}

// The counters in `numbering` go on from where they stand, so each reading of a document needs a
// freshly read one.
std::vector<DocxParagraph> readDocxBody(const QByteArray& document, const DocxStyles& styles,
                                        DocxNumbering& numbering, QString& problem) {
    return BodyReader(document, styles, numbering).read(problem);
}

} // namespace authoring
