/*
 * Times the reading of one generated paper as a .docx against the same paper as plain text.
 * paperParagraphs() makes the paper, and asText() and wordDocument() turn it into the two forms.
 * Both go through the same readSource() call, so the ratio shows what the .docx form adds. Before
 * the timing, both results are flattened and compared, so that the figures stand for equal work.
 */
#include "bench_figures.h"

#include "authoring/readable_text.h"
#include "authoring/source_reading.h"

#include "tests/packages/word_document.h"

#include <stdexcept>

namespace bench {

namespace {

// A paper as a teacher types it into Word, a paragraph a line: numbered
// stems, program code in every fourth question, options four to a line, two
// to a line and one to a line in turn, and an answer line after each.
std::vector<testpackages::WordParagraph> paperParagraphs(int questions) {
    std::vector<testpackages::WordParagraph> paper;
    auto line = [&paper](const QString& text, bool code = false) { paper.push_back({text, code}); };
    for (int n = 1; n <= questions; ++n) {
        // Question 1 starts at case 1, so a paper opens with options one to a line, and the first
        // program code comes in question 4.
        switch (n % 4) {
        case 0:
            line(QStringLiteral("%1．执行下面的程序段，输出的结果是（  ）。").arg(n));
            line(QStringLiteral("int s = 0;"), true);
            line(QStringLiteral("for (int i = 1; i <= %1; i++)").arg(n), true);
            line(QStringLiteral("    s += i * i;"), true);
            line(QStringLiteral("cout << s;"), true);
            line(QStringLiteral("A．%1　　B．%2　　C．%3　　D．%4")
                     .arg(n)
                     .arg(n + 1)
                     .arg(n + 2)
                     .arg(n + 3));
            break;
        case 1:
            // The number stands in the stem twice, and one arg() fills both places.
            line(QStringLiteral("%1．十进制数 %1 转换为二进制数以后，其中数字 1 的个数是（  ）。")
                     .arg(n));
            // The values are four in a row: question 5 offers 5, 6, 7 and 8.
            for (int i = 0; i < 4; ++i)
                line(QStringLiteral("%1．%2").arg(QLatin1Char(char('A' + i))).arg(n % 7 + i));
            break;
        case 2:
            // arg() replaces a percent sign that is followed by a digit. The space in "% 7" keeps
            // it as text, so question 10 reads "10 % 7".
            line(QStringLiteral("%1．在 C++ 中，表达式 %1 % 7 的值是（  ）。").arg(n));
            line(QStringLiteral("A．%1　　B．%2").arg(n % 7).arg(n % 7 + 1));
            line(QStringLiteral("C．%1　　D．%2").arg(n % 7 + 2).arg(n % 7 + 3));
            break;
        default:
            line(QStringLiteral("%1．下列关于计算机存储器的说法中，正确的是（  ）。").arg(n));
            line(QStringLiteral("A．断电以后内存中的数据会丢失，共 %1 项").arg(n));
            line(QStringLiteral("B．硬盘的读写速度比内存快 %1 倍").arg(n));
            line(QStringLiteral("C．CPU 可以直接读写硬盘上的第 %1 个文件").arg(n));
            line(QStringLiteral("D．U 盘属于内存储器的第 %1 种").arg(n));
            break;
        }
        // The remainder runs from 0 to 3, so the letter is one of A to D; question 7 gets D.
        line(QStringLiteral("答案：%1").arg(QLatin1Char(char('A' + n % 4))));
    }
    return paper;
}

QByteArray asText(const std::vector<testpackages::WordParagraph>& paper) {
    QByteArray text;
    // The code mark of a paragraph is dropped here, as plain text has no place for it.
    for (const testpackages::WordParagraph& p : paper)
        text += p.text.toUtf8() + '\n';
    return text;
}

// The questions as a teacher reads them back, to see that both forms gave the same.
QStringList readBack(const authoring::ReadSource& read) {
    QStringList out;
    // Stem, options and answer go into one flat list in a fixed order, so that two readings can be
    // compared with a plain !=.
    for (const authoring::SourceQuestion& q : read.parsed.questions) {
        out << authoring::readableStem(q);
        for (int i = 0; i < q.options.size(); ++i)
            out << authoring::readableOption(q, i);
        out << q.answer;
    }
    return out;
}

// Throws when the reader reports a problem or finds another number of questions, so that a reading
// that stopped early cannot pass as a fast one. The check is part of the timed work for both
// forms.
authoring::ReadSource readChecked(const QByteArray& bytes, int questions) {
    authoring::ReadSource read = authoring::readSource(bytes, std::nullopt);
    if (!read.parsed.problems.empty() || int(read.parsed.questions.size()) != questions)
        throw std::runtime_error("the bench paper did not read");
    return read;
}

} // namespace

void measureParse(int questions, int repeats, ResultTable& table) {
    const std::vector<testpackages::WordParagraph> paper = paperParagraphs(questions);
    const QByteArray text = asText(paper);
    const QByteArray docx = testpackages::wordDocument(paper);
    // Done once, outside the timing.
    if (readBack(readChecked(text, questions)) != readBack(readChecked(docx, questions)))
        throw std::runtime_error("the bench paper reads differently as .docx and as text");

    std::vector<double> texts;
    std::vector<double> documents;
    for (int i = 0; i < repeats; ++i) {
        // One reading of each form per round, so that a burst of load elsewhere falls on both.
        // With one repeat medianMs() is a plain timer; the medians are taken after the loop.
        texts.push_back(medianMs(1, [&] { readChecked(text, questions); }));
        documents.push_back(medianMs(1, [&] { readChecked(docx, questions); }));
    }
    const double floor = median(texts);
    const double measured = median(documents);
    // A median of 30 ms against 20 ms gives 1.50 x and meets the limit of 2. The XML is built once
    // more here just for its size, after the timing is over.
    table.addJudged(
        QStringLiteral("parse a .docx of %1 questions (%2 packed, %3 of XML)")
            .arg(questions)
            .arg(QStringLiteral("%1 KiB").arg(docx.size() / 1024))
            .arg(QStringLiteral("%1 KiB").arg(testpackages::wordDocumentXml(paper).size() / 1024)),
        formatMs(measured), formatMs(floor) + QStringLiteral(" the same questions as text"),
        measured / floor, 2);
}

} // namespace bench
