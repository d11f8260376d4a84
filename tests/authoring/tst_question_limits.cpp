// What rendering says about a question that cannot be drawn as written: the
// limits it passes, at its own line; teachers' pictures in each file kind;
// characters no face has; questions written twice; subscripts and
// superscripts as drawn.

#include "authoring/picture_style.h"
#include "authoring/source_reading.h"
#include "authoring/source_render.h"
#include "authoring/styled_text.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace authoring;

namespace {

// Four options on four lines, ending in a line break so that more text can follow directly. The
// line numbers expected below count on this length.
const QByteArray kOptions = "A. 1\nB. 2\nC. 3\nD. 4\n";

// A question of our form with `code` as its only code line, at line 4.
QByteArray codeQuestion(const QByteArray& code) {
    return "### A\n看程序：\n~~~\n" + code + "\n~~~\n" + kOptions;
}

// Numbered stem lines, so that no two are equal. With the heading and kOptions the source is
// stemLines + 5 lines long.
QByteArray tallQuestion(int stemLines) {
    QByteArray source = "### A\n";
    for (int i = 0; i < stemLines; ++i)
        source += "第 " + QByteArray::number(i + 1) + " 行\n";
    return source + kOptions;
}

// No format is passed, so sources of different forms can go through the same call. An empty
// baseDir will do for questions without pictures.
RenderedSource render(const QByteArray& source, const QString& baseDir = QString()) {
    return renderSource(source, baseDir, std::nullopt);
}

// The numbers a problem text names, in order.
QList<int> numbersIn(const QString& text) {
    // Takes every run of digits, including those of a "question:line:" prefix. Callers that want
    // just the numbers of the message must cut that prefix off first.
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    QRegularExpressionMatchIterator it = number.globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(0).toInt();
    return numbers;
}

// With any count other than one it returns "N problems" instead of touching front(), which must
// not be called on an empty list. Tests also compare with "0 problems" to show that nothing was
// reported.
QString onlyProblem(const RenderedSource& rendered) {
    if (rendered.problems.size() != 1)
        return QStringLiteral("%1 problems").arg(rendered.problems.size());
    return QStringLiteral("%1:%2:%3")
        .arg(rendered.problems.front().question)
        .arg(rendered.problems.front().line)
        .arg(rendered.problems.front().text);
}

// Encodes in memory. What save() returns is not looked at, so a format this Qt cannot write shows
// up later as a picture that fails to read.
QByteArray imageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of one colour, written out by hand as Qt writes none: every pixel
// is colour 0, coded three bits at a time with a clear code before each pair
// so that the code size never grows.
QByteArray gifBytes(int width, int height, QColor colour) {
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers with the low byte first: 40 is written as 28 00 in
    // hexadecimal.
    auto word = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char(value >> 8);
    };
    word(width);
    word(height);
    gif += char(0x80); // a global colour table of two entries
    gif += char(0);
    gif += char(0);
    gif += char(colour.red());
    gif += char(colour.green());
    gif += char(colour.blue());
    // The second colour table entry, black. No pixel uses it, but the header promises two entries
    // and a reader will skip six bytes.
    gif += QByteArray(3, 0);
    // Starts the image block: its left and top are 0, its size is that of the whole picture, and
    // the zero flags mean no colour table of its own and no interlacing.
    gif += ',';
    word(0);
    word(0);
    word(width);
    word(height);
    gif += char(0);
    // With a least code size of 2, colours take codes 0 to 3, the clear code is 4, the end code is
    // 5, and codes start out three bits wide.
    gif += char(2); // the least code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs codes from the lowest bit up and writes a byte as soon as eight bits are there. For 4,
    // 0, 0 the count reaches 9, so the byte 04 goes out and one bit stays behind for the next
    // code.
    auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    // A third code after a clear would fill the table up to entry 7 and make the reader switch to
    // four bits, hence a clear code before each pair. An odd last pixel gets a single colour code.
    for (int pixel = 0; pixel < width * height; pixel += 2) {
        code(4);
        code(0);
        if (pixel + 1 < width * height)
            code(0);
    }
    // The end code may leave a part of a byte in `bits`. It must be written out as well, padded
    // with zero bits, or the reader would miss the end.
    code(5);
    if (count > 0)
        data += char(bits & 0xff);
    // Image data is split into blocks of at most 255 bytes, as the length is a single byte. A 40
    // by 30 picture needs 600 times 9 bits plus 3, that is 676 bytes, in blocks of 255, 255 and
    // 166.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    // A block of length zero ends the image data, and the ";" after it ends the file.
    gif += char(0);
    gif += ';';
    return gif;
}

// The rows holding ink (any pixel not the ground) of the text drawn with `scripts`.
std::pair<int, int> inkRows(const QString& text, const ScriptRuns& scripts, int width = 180) {
    // The canvas leaves 10 pixels on either side of the text and 20 above it, so ink that reaches
    // slightly outside the text rectangle is still seen.
    QImage image(width + 20, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(textFont(kLargestTextPixels));
    painter.setPen(Qt::black);
    drawWrappedText(painter, QRect(10, 20, width, 170), text, scripts);
    // Drawing has to be finished before the pixels are read below.
    painter.end();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any shade other than pure white counts, so the soft edges of smoothed letters belong
            // to the ink. One such pixel settles a row. When nothing was drawn both results stay
            // -1.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

} // namespace

class TestQuestionLimits : public QObject {
    Q_OBJECT

private slots:
    // The code line is named at its own line with the most characters that
    // fit, and a line of exactly that many characters does fit.
    void codeLineLimitIsTheRealOne() {
        const RenderedSource tooLong = render(codeQuestion(QByteArray(200, 'x')));
        QCOMPARE(int(tooLong.problems.size()), 1);
        // A reference into tooLong, which therefore has to be a named variable that outlives it.
        const SourceProblem& problem = tooLong.problems.front();
        QCOMPARE(problem.line, 4);
        QVERIFY2(problem.text.contains(QStringLiteral("有 200 个字符")), qPrintable(problem.text));
        // The text alone is searched, without the question and line numbers. It names two numbers:
        // the 200 characters there are, then the most that fit.
        const QList<int> numbers = numbersIn(problem.text);
        QCOMPARE(numbers.size(), 2);
        const int most = numbers.at(1);
        QVERIFY2(most > 40 && most < 200, qPrintable(problem.text));

        // The limit is taken from the message and tried from both sides. A line of `most`
        // characters must render and one more must fail, so the message cannot drift away from
        // what the drawing really allows.
        QVERIFY(render(codeQuestion(QByteArray(most, 'x'))).ok());
        const RenderedSource oneMore = render(codeQuestion(QByteArray(most + 1, 'x')));
        QCOMPARE(onlyProblem(oneMore).section(QLatin1Char(':'), 0, 1), QStringLiteral("1:4"));
    }

    void codeLineNamedInEachForm_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        // With 150 characters this line is too wide in all three rows. The short code lines around
        // it must not be reported.
        const QByteArray wide(150, 'y');
        QTest::newRow("ours, second block")
            << "### A\n题\n~~~\na\n~~~\n又\n~~~\nb\nc\n" + wide + "\n~~~\n" + kOptions << 10;
        QTest::newRow("Aiken") << "题\n```\na\n" + wide + "\n```\n" + kOptions + "ANSWER: A\n" << 4;
        QTest::newRow("GIFT html")
            << "::t::[html]<p>题</p>\n<pre>a\n" + wide + "</pre>{=1 ~2 ~3 ~4}\n"
            << 3;
    }

    void codeLineNamedInEachForm() {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        const RenderedSource rendered = render(source);
        QCOMPARE(int(rendered.problems.size()), 1);
        QCOMPARE(rendered.problems.front().line, line);
        QVERIFY(rendered.problems.front().text.contains(QStringLiteral("有 150 个字符")));
    }

    // "…放得下 M 行文字，这道题要 N 行": N counts the question's lines, M stays.
    void tallQuestionSaysHowManyLinesFit() {
        const QString thirty = onlyProblem(render(tallQuestion(30)));
        const QString forty = onlyProblem(render(tallQuestion(40)));
        QVERIFY2(thirty.startsWith(QStringLiteral("1:1:题目太长")), qPrintable(thirty));
        // section() drops the "1:1:" in front, which would otherwise add two numbers to the list
        // and shift the indexes used below.
        const QList<int> a = numbersIn(thirty.section(QLatin1Char(':'), 2));
        const QList<int> b = numbersIn(forty.section(QLatin1Char(':'), 2));
        QCOMPARE(a.size(), 5); // pixels, width, height, lines that fit, lines needed
        // How many lines fit depends on the picture, not on the question, so both messages must
        // name the same number.
        QCOMPARE(a.at(3), b.at(3));
        // Thirty stem lines and at least one row for the options make 31 or more.
        QVERIFY2(a.at(4) > a.at(3) && a.at(4) >= 31, qPrintable(thirty));
        // Ten more stem lines must raise the needed count by exactly ten.
        QCOMPARE(b.at(4) - a.at(4), 10);
        // Leaves four lines for the options, enough even if each of them stands on a row of its
        // own. The question must then fit.
        QVERIFY(render(tallQuestion(a.at(3) - 4)).ok());
    }

    void duplicatesNamed_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("warnings");
        const QByteArray q = "### A\n同一道题\n" + kOptions + "\n";
        QTest::newRow("twice") << "### B\n别的题\n" + kOptions + "\n" + q + q
                               << QStringList{"注意：第 3 题（第 15 行）与第 2 题（第 8 行）相同，"
                                              "题干和选项都一样。"};
        QTest::newRow("three times, each named against the first")
            << q + q + q
            << QStringList{"注意：第 2 题（第 8 行）与第 1 题（第 1 行）相同，题干和选项都一样。",
                           "注意：第 3 题（第 15 行）与第 1 题（第 1 行）相同，题干和选项都一样。"};
        // The heading's letter is left out of the comparison; stem and options alone decide.
        QTest::newRow("other answer letter is still the same question")
            << q + "### B\n同一道题\n" + kOptions
            << QStringList{"注意：第 2 题（第 8 行）与第 1 题（第 1 行）相同，题干和选项都一样。"};
        QTest::newRow("same stem, other options") << q + "### A\n同一道题\nA. 1\nB. 2\nC. 3\nD. 5\n"
                                                  << QStringList();
        QTest::newRow("same options, other stem")
            << q + "### A\n另一道题\n" + kOptions << QStringList();
        // Both stems hold the characters 210, and just the script run tells them apart. Comparing
        // the bare text would wrongly call them equal.
        QTest::newRow("superscript is not the same as plain digits")
            << QByteArray("::a::[html]2<sup>10</sup>？{=1 ~2 ~3 ~4}\n\n"
                          "::b::[html]210？{=1 ~2 ~3 ~4}\n")
            << QStringList();
        // Three questions share stem text and options. The first has no code and the other two
        // differ in leading blanks, which count as a difference in code.
        QTest::newRow("code differs in indentation only")
            << q + "### A\n同一道题\n~~~\n  x\n~~~\n" + kOptions +
                   "\n### A\n同一道题\n~~~\nx\n~~~\n" + kOptions
            << QStringList();
    }

    void duplicatesNamed() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, warnings);
        // Duplicates are found while reading, so nothing needs to be drawn. The warnings are
        // compared as a whole list, and an extra one of another kind would fail the row too.
        const ReadSource read = readSource(source, std::nullopt);
        QCOMPARE(read.parsed.problems.size(), size_t(0));
        QCOMPARE(read.warnings, warnings);
    }

    void picturesOfEachKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");

        QImage red(40, 30, QImage::Format_RGB32);
        // A strong single colour is easy to find again in the finished drawing, even after JPEG
        // has changed it a little.
        red.fill(QColor(220, 0, 0));
        QTest::newRow("PNG") << "a.png" << imageBytes(red, "PNG") << "";
        QTest::newRow("JPEG") << "a.jpg" << imageBytes(red, "JPEG") << "";
        QTest::newRow("BMP") << "a.bmp" << imageBytes(red, "BMP") << "";
        QTest::newRow("GIF") << "a.gif" << gifBytes(40, 30, red.pixelColor(0, 0)) << "";
        QTest::newRow("JPEG named .png: the content decides")
            << "photo.png" << imageBytes(red, "JPEG") << "";
        // The first 40 bytes are enough to recognise a JPEG but hold no image. The message must
        // therefore speak of an invalid JPEG, not of an unknown kind of file.
        QTest::newRow("cut JPEG") << "cut.jpg" << imageBytes(red, "JPEG").left(40)
                                  << "图片文件 cut.jpg 不是有效的 JPEG 图片，读不出图像。";
        QTest::newRow("text") << "note.png" << QByteArray("not a picture")
                              << "图片文件 note.png 不是 PNG、JPEG、BMP 或 GIF 图片。";
    }

    void picturesOfEachKind() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes the buffered bytes to disk. Without it the renderer could find an empty
        // or shortened file.
        file.close();
        const RenderedSource rendered =
            render("### A\n看图。\n图片：" + name.toUtf8() + "\n" + kOptions, dir.path());
        if (!problem.isEmpty()) {
            // The picture is named on the third line of the source, after heading and stem, hence
            // the prefix "1:3:".
            QCOMPARE(onlyProblem(rendered), QStringLiteral("1:3:") + problem);
            return;
        }
        QCOMPARE(onlyProblem(rendered), QStringLiteral("0 problems"));
        QImage drawn;
        QVERIFY(drawn.loadFromData(rendered.questions.front().png, "PNG"));
        // The picture stands at the top right of the text area.
        const QColor middle = drawn.pixelColor(kPictureWidth - kMarginX - 20, kMarginTop + 15);
        // The point is 20 pixels in from the right edge and 15 down, the centre of a 40 by 30
        // picture drawn at its own size. Limits are used instead of exact values because JPEG does
        // not keep colours exactly.
        QVERIFY2(middle.red() > 180 && middle.green() < 60 && middle.blue() < 60,
                 qPrintable(middle.name()));
    }

    void characterNoFaceHasIsAWarning() {
        // The bytes are the UTF-8 forms of U+10FFFD and U+E000, both from private use areas. The
        // first appears twice in the stem but is to be reported once.
        const RenderedSource rendered = render("### A\n普通的题。\n" + kOptions +
                                               "\n### B\n这里有 \xf4\x8f\xbf\xbd 和 "
                                               "\xee\x80\x80 两个字符，\xf4\x8f\xbf\xbd 两次。\n" +
                                               kOptions);
        // A missing character is a warning and does not stop the question from being drawn.
        QVERIFY(rendered.ok());
        const QStringList missing = rendered.warnings.filter(QStringLiteral("没有字体能画出"));
        QCOMPARE(
            missing,
            QStringList({QStringLiteral("注意：第 2 题（第 8 行）的字符“\U0010FFFD”（U+10FFFD）"
                                        "没有字体能画出，图片上会是空白或方框。"),
                         QStringLiteral("注意：第 2 题（第 8 行）的字符“\uE000”（U+E000）"
                                        "没有字体能画出，图片上会是空白或方框。")}));
    }

    // The counterpart to the test above: ordinary Chinese, Latin, symbols and code must raise no
    // such warning. The list is filtered, so warnings about other things would not fail this test.
    void commonCharactersHaveFaces() {
        const RenderedSource rendered =
            render("### A\n中文、English、数字 0123、符号 ×÷≤≥≠→“”…—（）：\n~~~\n"
                   "for (int i = 0; i < n; ++i) { a[i] = i % 2; } // 注释\n~~~\n" +
                   kOptions);
        QVERIFY(rendered.ok());
        QCOMPARE(rendered.warnings.filter(QStringLiteral("没有字体能画出")), QStringList());
    }

    // A subscript reaches below the line, a superscript above it.
    void scriptsDrawnBelowAndAbove() {
        const QString text = QStringLiteral("xx2");
        const auto plain = inkRows(text, {});
        // The run covers one character from index 2, the "2". The two "x" before it stay on the
        // line and have no parts below it, which makes a shift of the digit visible at the outer
        // rows.
        const auto sub = inkRows(text, {{ScriptRun::Kind::Sub, 2, 1}});
        const auto super = inkRows(text, {{ScriptRun::Kind::Super, 2, 1}});
        // Makes sure that something was drawn at all, since inkRows gives -1 for an empty picture.
        QVERIFY(plain.first >= 0);
        QVERIFY2(sub.second > plain.second,
                 qPrintable(QStringLiteral("%1 %2").arg(sub.second).arg(plain.second)));
        QVERIFY2(super.first < plain.first,
                 qPrintable(QStringLiteral("%1 %2").arg(super.first).arg(plain.first)));
    }

    // Text with scripts takes the room its drawing takes.
    void scriptedTextMeasuredAsDrawn() {
        const QString text =
            QStringLiteral("log2 1024 等于多少 log2 1024 等于多少 log2 1024 等于多少");
        // Index 3 is the 2 of the first "log2", and index 23 is the last digit of the second
        // "1024". Both kinds of script thus occur, at different places in the wrapped text.
        const ScriptRuns scripts{{ScriptRun::Kind::Sub, 3, 1}, {ScriptRun::Kind::Super, 23, 1}};
        const QFont font = textFont(kLargestTextPixels);
        const QSize size = wrappedTextSize(font, 150, text, scripts);
        QVERIFY(size.width() <= 150);
        // Confirms that the text really wraps several times at this width; on a single line the
        // checks below would prove little.
        QVERIFY(size.height() > 3 * QFontMetrics(font).height());
        const auto rows = inkRows(text, scripts, 150);
        QVERIFY(rows.first >= 20);
        // inkRows starts the text at row 20, so that is taken off before comparing. The last ink
        // must lie inside the measured height, but by less than one line, so measuring too much
        // fails as well as too little.
        QVERIFY(rows.second - 20 < size.height());
        QVERIFY(rows.second - 20 > size.height() - QFontMetrics(font).height());
    }

    // A line break in text with scripts breaks the line as it does in plain text.
    void scriptedTextKeepsLineBreaks() {
        const QFont font = textFont(kLargestTextPixels);
        const QString text = QStringLiteral("a1\nb");
        const QSize plain = wrappedTextSize(font, 600, text);
        const QSize scripted = wrappedTextSize(font, 600, text, {{ScriptRun::Kind::Sub, 1, 1}});
        // More than one and a half line heights means that the break made a second line in plain
        // text. The scripted text is then held to the same height.
        QVERIFY(plain.height() > QFontMetrics(font).height() * 3 / 2);
        // Two pixels of difference are allowed, since a lowered digit may change the height of its
        // line slightly.
        QVERIFY2(qAbs(scripted.height() - plain.height()) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(scripted.height()).arg(plain.height())));
    }
};

// Fonts and painting need a GUI application, which this macro sets up and the guiless one does
// not.
QTEST_MAIN(TestQuestionLimits)
#include "tst_question_limits.moc"
