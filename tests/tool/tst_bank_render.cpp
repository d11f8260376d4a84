// chengxiu-bank render and build from a question source: every problem of a
// source named by question and line with nothing written; the example sources
// of each form become banks that check passes, answers in source order.

#include "support_tool.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// CHENGXIU_SOURCE_DIR must be a macro that expands to a plain string literal: the preprocessor
// puts it next to "/examples/" inside QStringLiteral and the two are joined as one literal. The
// examples are read in place from the source tree, so tests must write only under the temporary
// folder.
QString examplePath(const QString& name) {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/") + name;
}

// One good question in each form, to put in front of a faulty one.
const QByteArray kGoodChengxiu = "### A\n一加一等于几？（  ）\nA. 2\nB. 3\nC. 4\nD. 5\n\n";
const QByteArray kGoodAiken = "一加一等于几？（  ）\nA. 2\nB. 3\nC. 4\nD. 5\nANSWER: A\n\n";
const QByteArray kGoodGift = "::一:: 一加一等于几？{=2 ~3 ~4 ~5}\n\n";

// Each line gets its own line end, the last one too, so the caller can append options directly
// after it.
QByteArray manyLines(int count, const QByteArray& line) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += line + '\n';
    return out;
}

// Hidden entries are listed as well, so a temporary file left behind under a dotted name would
// fail a comparison. A folder that does not exist also gives an empty list; a test that means "not
// created" has to check existence separately.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Takes the third field of each line of answers.csv, in file order. A line without exactly three
// fields is passed over silently, so callers compare the whole list with an expected one, where a
// lost row shows up as a shorter list.
QStringList csvAnswers(const QString& dir) {
    QStringList answers;
    const QList<QByteArray> lines =
        readFile(QDir(dir).filePath(QStringLiteral("answers.csv"))).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).trimmed().split(',');
        if (fields.size() == 3)
            answers << QString::fromUtf8(fields.at(2));
    }
    return answers;
}

// The answers of a source read straight from its lines: "### X" heads of our
// form, answer lines of Aiken.
QStringList answersByPattern(const QString& path, const QString& pattern) {
    QStringList answers;
    const QRegularExpression re(pattern);
    for (const QString& line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'))) {
        // The line is trimmed first so that a trailing CR or blank cannot keep "$" from matching.
        // The pattern has to bring its own "^" and "$", since match() finds it anywhere in the
        // line, and needs one capture group, which holds the letter.
        const QRegularExpressionMatch m = re.match(line.trimmed());
        if (m.hasMatch())
            answers << m.captured(1);
    }
    return answers;
}

} // namespace

// Runs the bank tool on source files and judges it by exit code, messages and the files it leaves.
// The faulty sources are written into a temporary folder that is new for each data row, which is
// why a test can compare the folder's whole content to show that nothing was written. The good
// ones come from the examples folder, and their expected answers are worked out here without the
// tool, then compared with answers.csv and with the list of the built bank.
class TestBankRender : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    // Usable only between init() and cleanup(). QtTest calls a _data function before init(), so
    // tables must not use it; they use examplePath() instead.
    QString path(const QString& name) const { return temp_->filePath(name); }

    // Gives back the full path for the command line. A name with a folder in it needs that folder
    // made beforehand, as the CRLF test does for "src/".
    QString writeSource(const QString& name, const QByteArray& bytes) {
        const QString p = path(name);
        writeFile(p, bytes);
        return p;
    }

private slots:
    // QtTest calls this before each data row, not just once for each test function, so no row sees
    // the files of another.
    void init() { temp_ = new QTemporaryDir; }
    // Also runs after a failed check. Deleting the QTemporaryDir removes the folder with its
    // content.
    void cleanup() {
        delete temp_;
        temp_ = nullptr;
    }

    void problemIsNamedAndNothingWritten_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");

        QTest::newRow("three options") << "" << kGoodChengxiu + "### B\n题？\nA. 1\nB. 2\nC. 3\n"
                                       << "第 2 题（第 8 行）"
                                       << "有 3 个选项";
        QTest::newRow("five options")
            << "" << kGoodChengxiu + "### B\n题？\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\n"
            << "第 2 题（第 8 行）"
            << "有 5 个选项";
        QTest::newRow("answer not a letter A-D")
            << "" << kGoodChengxiu + "### E\n题？\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 8 行）"
            << "答案 \"E\" 不是 A、B、C、D 之一";
        QTest::newRow("lower-case answer")
            << "aiken" << kGoodAiken + "题？\nA. 1\nB. 2\nC. 3\nD. 4\n答案：b\n"
            << "第 2 题（第 13 行）"
            << "答案 \"b\" 不是";
        // D is a permitted letter, but only A to C are there. The line is 12 because there is one
        // option fewer than in the row above.
        QTest::newRow("answer names no option")
            << "aiken" << kGoodAiken + "题？\nA. 1\nB. 2\nC. 3\nANSWER: D\n"
            << "第 2 题（第 12 行）"
            << "答案 D 没有对应的选项";
        // With no answer line to point at, the start of the question is named. The good question
        // behind it makes sure that the next stem is not swallowed while the parser looks for the
        // missing answer, and that the fault is still put on question 2.
        QTest::newRow("answer line missing")
            << "aiken" << kGoodAiken + "题？\nA. 1\nB. 2\nC. 3\nD. 4\n\n" + kGoodAiken
            << "第 2 题（第 8 行）"
            << "缺少答案行";
        QTest::newRow("empty stem, ours") << "" << kGoodChengxiu + "### A\nA. 1\nB. 2\nC. 3\nD. 4\n"
                                          << "第 2 题（第 8 行）"
                                          << "题干是空的";
        // The title between the colons is not empty, so this also shows that a title does not
        // stand in for a stem.
        QTest::newRow("empty stem, GIFT") << "" << kGoodGift + "::空:: {=1 ~2 ~3 ~4}\n"
                                          << "第 2 题（第 3 行）"
                                          << "题干是空的";
        QTest::newRow("does not fit")
            << ""
            << kGoodChengxiu + "### A\n" + manyLines(20, "很长的题干") + "A. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 8 行）"
            << "画不进 754×320";
        QTest::newRow("code line too long")
            << ""
            << kGoodChengxiu + "### A\n题？\n~~~\n" + QByteArray(120, 'x') +
                   "\n~~~\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 8 行）"
            << "代码第 1 行太长";
        // 200 letters without a blank: there is no point at which the line could be wrapped, which
        // is reported differently from a stem with too many lines.
        QTest::newRow("word too long to wrap")
            << "" << kGoodChengxiu + "### A\n" + QByteArray(200, 'w') + "\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 8 行）"
            << "没有可以折行的地方";
        // From here to the essay row the questions are valid GIFT, but of kinds that do not have
        // four options with one right. Each must be refused by the name of its kind, so that the
        // writer of the file learns why.
        QTest::newRow("GIFT true/false") << "gift" << kGoodGift + "地球是圆的。{T}\n"
                                         << "第 2 题（第 3 行）"
                                         << "判断题";
        QTest::newRow("GIFT short answer") << "gift" << kGoodGift + "二加二？{=4 =四}\n"
                                           << "第 2 题（第 3 行）"
                                           << "填空题";
        QTest::newRow("GIFT matching")
            << "gift" << kGoodGift + "配对。{=猫 -> 喵 =狗 -> 汪 =牛 -> 哞}\n"
            << "第 2 题（第 3 行）"
            << "配对题";
        QTest::newRow("GIFT numerical") << "gift" << kGoodGift + "π 约等于？{#3.14:0.01}\n"
                                        << "第 2 题（第 3 行）"
                                        << "数值题";
        QTest::newRow("GIFT essay") << "gift" << kGoodGift + "写一段话。{}\n"
                                    << "第 2 题（第 3 行）"
                                    << "问答题";
        // No option carries "="; the weights decide. The two with %50% count as right and the two
        // with %-100% as wrong, hence the 2 in the message.
        QTest::newRow("GIFT several right")
            << "gift" << kGoodGift + "偶数是？{~%50%2 ~%50%4 ~%-100%3 ~%-100%5}\n"
            << "第 2 题（第 3 行）"
            << "多选题（有 2 个正确选项）";
        QTest::newRow("GIFT two equals")
            << "gift" << kGoodGift + "::t::\n题？{\n=1\n~2\n=3\n~4\n}\n"
            << "第 2 题（第 4 行）"
            << "多选题";
        QTest::newRow("GIFT no right option") << "gift" << kGoodGift + "题？{~1 ~2 ~3 ~4}\n"
                                              << "第 2 题（第 3 行）"
                                              << "没有给出正确答案";
        // Text without any braces is legal in GIFT as a description. It still counts as question 2
        // here and is refused, not skipped.
        QTest::newRow("GIFT text only") << "gift" << kGoodGift + "只是一段说明。\n"
                                        << "第 2 题（第 3 行）"
                                        << "不是选择题";
        // The place is the line of the picture itself: head 8, stem 9, picture 10. The next row
        // expects the same place for a file that exists but cannot be used.
        QTest::newRow("picture missing")
            << "" << kGoodChengxiu + "### A\n看图。\n图片：没有这张.png\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 10 行）"
            << "找不到图片文件 没有这张.png";
        QTest::newRow("picture not a PNG")
            << ""
            << kGoodChengxiu + "### A\n看图。\n图片：not-a-picture.png\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 2 题（第 10 行）"
            << "不是有效的 PNG 图片";
        // No question has begun yet, so the place is a line without a question number.
        QTest::newRow("text before the first question")
            << "chengxiu"
            << "没有 ### 的文字\n" + kGoodChengxiu << "第 1 行"
            << "题目之外的文字";
        QTest::newRow("not UTF-8")
            << "" << kGoodChengxiu + "### A\n\xb6\xfe\xbc\xd3\nA. 1\nB. 2\nC. 3\nD. 4\n"
            << "第 9 行"
            << "不是 UTF-8";
        // QByteArray is spelled out here because QtTest stores a bare literal in a table as a
        // QString, which would not match the type of the source column. The rows above get a
        // QByteArray from the concatenation.
        QTest::newRow("form not recognised") << "" << QByteArray("随便写的几行字\n没有题目\n") << ""
                                             << "认不出题目文件的格式";
        QTest::newRow("no questions") << "gift" << QByteArray("// 只有注释\n") << ""
                                      << "没有找到题目";
    }

    // Gives the same faulty source to render twice and to build once, then looks at what is left
    // on disk.
    void problemIsNamedAndNothingWritten() {
        QFETCH(QString, format);
        QFETCH(QByteArray, source);
        QFETCH(QString, where);
        QFETCH(QString, what);
        // Written for each row, although one row alone names it, so that the list of files
        // expected at the end is the same for all. It lies beside the source, where that row's
        // bare file name refers to it, and its content starts like a GIF in spite of the .png
        // name.
        writeFile(path(QStringLiteral("not-a-picture.png")), "GIF89a not a png");
        const QString sourcePath = writeSource(QStringLiteral("questions.txt"), source);
        QStringList extra;
        if (!format.isEmpty())
            extra << QStringLiteral("--format") << format;

        const QString fresh = path(QStringLiteral("fresh"));
        const QString empty = path(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        // Render accepts a folder that is not there yet or one that is empty. Both are tried: the
        // first must not be created by a failed run, the second must stay empty.
        for (const QString& dir : {fresh, empty}) {
            const ToolRun run =
                runTool(QStringList{QStringLiteral("render"), sourcePath, dir} + extra);
            QCOMPARE(run.exitCode, 1);
            // The colon is added so that the place must be complete: "第 9 行：" is not met by a
            // message that goes on differently after the line number.
            const QString expected = where.isEmpty() ? what : where + QStringLiteral("：");
            QVERIFY2(run.errText().contains(expected) && run.errText().contains(what),
                     qPrintable(run.errText()));
        }
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(entriesOf(empty), QStringList());

        const QString bank = path(QStringLiteral("data.dat"));
        const ToolRun build = runTool(
            QStringList{QStringLiteral("build"), sourcePath, QStringLiteral("-o"), bank} + extra);
        QCOMPARE(build.exitCode, 1);
        QVERIFY2(build.errText().contains(what), qPrintable(build.errText()));
        QVERIFY(!QFileInfo::exists(bank));
        // The list of the whole temporary folder also catches files under names the test does not
        // foresee, such as a half-written bank or a settings file beside it.
        QCOMPARE(entriesOf(temp_->path()),
                 (QStringList{QStringLiteral("empty"), QStringLiteral("not-a-picture.png"),
                              QStringLiteral("questions.txt")}));
    }

    void everyProblemIsReported() {
        const QString source =
            writeSource(QStringLiteral("q.txt"), kGoodAiken + "A. 1\nB. 2\nC. 3\nANSWER: E\n\n" +
                                                     kGoodAiken + "题？\nA. 1\nB. 2\nANSWER: B\n");
        const ToolRun run =
            runTool({QStringLiteral("render"), source, path(QStringLiteral("out"))});
        QCOMPARE(run.exitCode, 1);
        const QStringList expected = {
            QStringLiteral("第 2 题（第 8 行）：题干是空的。"),
            QStringLiteral("第 2 题（第 8 行）：有 3 个选项，应有 A 到 D 四个。"),
            QStringLiteral("第 2 题（第 11 行）：答案 \"E\" 不是 A、B、C、D 之一（用大写字母）。"),
            QStringLiteral("第 4 题（第 20 行）：有 2 个选项，应有 A 到 D 四个。")};
        for (const QString& line : expected)
            QVERIFY2(run.errText().contains(line), qPrintable(run.errText()));
        QVERIFY2(run.errText().contains(QStringLiteral("有 4 个问题")), qPrintable(run.errText()));
    }

    // For the first two forms the answers are read from the example itself, so editing those files
    // needs no change here. For GIFT the letters are kept by hand and must follow gift.txt.
    // Splitting them with an empty separator gives one string for each letter, plus an empty one
    // at either end that SkipEmptyParts drops: 22 letters, 22 answers.
    void examplesBecomeBanks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formatTitle");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("ours") << "chengxiu.txt"
                              << "澄岫格式"
                              << answersByPattern(examplePath(QStringLiteral("chengxiu.txt")),
                                                  QStringLiteral("^###\\s*([A-D])$"));
        QTest::newRow("Aiken") << "aiken.txt"
                               << "Aiken"
                               << answersByPattern(
                                      examplePath(QStringLiteral("aiken.txt")),
                                      QStringLiteral("^(?:ANSWER|答案)\\s*[:：]\\s*([A-D])$"));
        // The place of the "=" option in each question of gift.txt.
        QTest::newRow("GIFT")
            << "gift.txt"
            << "GIFT"
            << QString::fromLatin1("ABCBDABBCBABCBBBCBACAC").split(QString(), Qt::SkipEmptyParts);
    }

    void examplesBecomeBanks() {
        QFETCH(QString, file);
        QFETCH(QString, formatTitle);
        QFETCH(QStringList, answers);
        // Guards the checks below: if a pattern matched nothing, the list would be empty and the
        // loops over pictures would pass without looking at one.
        QVERIFY(answers.size() >= 20);

        const QString dir = path(QStringLiteral("pictures"));
        const ToolRun render = runTool({QStringLiteral("render"), examplePath(file), dir});
        QCOMPARE(render.exitCode, 0);
        // No --format is given, so the output must name the form and say that it was recognised by
        // content.
        QVERIFY2(render.outText().contains(formatTitle + QStringLiteral("（按内容识别）")),
                 qPrintable(render.outText()));
        QCOMPARE(csvAnswers(dir), answers);
        QVERIFY(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("proof.png"))));
        // Pictures are numbered from 1 and padded to four digits: the seventh is 0007.png. A file
        // that is missing or unreadable gives a null QImage of size 0×0, so the size check covers
        // that too.
        for (int i = 1; i <= answers.size(); ++i) {
            const QImage picture(
                QDir(dir).filePath(QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'))));
            QCOMPARE(picture.size(), QSize(754, 320));
        }

        const QString bank = path(QStringLiteral("data.dat"));
        const ToolRun build =
            runTool({QStringLiteral("build"), examplePath(file), QStringLiteral("-o"), bank});
        QCOMPARE(build.exitCode, 0);
        const ToolRun check = runTool({QStringLiteral("check"), bank});
        QVERIFY2(check.exitCode == 0, qPrintable(check.errText()));
        const ToolRun list = runTool({QStringLiteral("list"), bank, QStringLiteral("--json")});
        QCOMPARE(list.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(list.out).array();
        // Must come before the loop, which uses the row index in answers. Output that is not a
        // JSON array ends up as an empty array and fails here.
        QCOMPARE(rows.size(), answers.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            // Serial numbers start at 1 while rows and answers are indexed from 0: row 0 has sn 1
            // and belongs to 0001.png.
            QCOMPARE(row.value(QStringLiteral("sn")).toInt(), i + 1);
            QCOMPARE(row.value(QStringLiteral("answer")).toString(), answers.at(i));
            // The bank holds exactly the pictures render draws.
            QCOMPARE(qint64(row.value(QStringLiteral("bytes")).toDouble()),
                     QFileInfo(QDir(dir).filePath(
                                   QStringLiteral("%1.png").arg(i + 1, 4, 10, QLatin1Char('0'))))
                         .size());
        }
    }

    void byteOrderMarkAndCrlfChangeNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("ours") << "chengxiu.txt";
        QTest::newRow("Aiken") << "aiken.txt";
        QTest::newRow("GIFT") << "gift.txt";
    }

    // Renders the example as it is and a copy with Windows line ends and a byte order mark, then
    // compares the two result folders byte by byte.
    void byteOrderMarkAndCrlfChangeNothing() {
        QFETCH(QString, file);
        QByteArray windows = readFile(examplePath(file));
        // Counts on the example having bare LF line ends; one that already had CRLF would come out
        // with "\r\r\n".
        windows.replace("\n", "\r\n");
        windows.prepend("\xEF\xBB\xBF");
        // Makes src as well, which writeSource() needs below. The picture keeps its place relative
        // to the source, so that the copy's reference to pictures/tree.png holds.
        QVERIFY(QDir().mkpath(path(QStringLiteral("src/pictures"))));
        QVERIFY(QFile::copy(examplePath(QStringLiteral("pictures/tree.png")),
                            path(QStringLiteral("src/pictures/tree.png"))));
        const QString copy = writeSource(QStringLiteral("src/") + file, windows);

        QCOMPARE(runTool({QStringLiteral("render"), examplePath(file), path(QStringLiteral("a"))})
                     .exitCode,
                 0);
        QCOMPARE(runTool({QStringLiteral("render"), copy, path(QStringLiteral("b"))}).exitCode, 0);
        // The names are compared first: the loop walks only the names of folder a, so an extra
        // file in b would otherwise go unnoticed.
        const QStringList names = entriesOf(path(QStringLiteral("a")));
        QCOMPARE(entriesOf(path(QStringLiteral("b"))), names);
        for (const QString& name : names)
            QVERIFY2(readFile(QDir(path(QStringLiteral("a"))).filePath(name)) ==
                         readFile(QDir(path(QStringLiteral("b"))).filePath(name)),
                     qPrintable(name));
    }

    // The source is a good one, so the file already in the folder is the only reason to refuse.
    // Afterwards that file must still be the only entry.
    void folderMustBeNewOrEmpty() {
        const QString dir = path(QStringLiteral("used"));
        QVERIFY(QDir().mkpath(dir));
        writeFile(QDir(dir).filePath(QStringLiteral("keep.txt")), "mine");
        const ToolRun run =
            runTool({QStringLiteral("render"), examplePath(QStringLiteral("aiken.txt")), dir});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(QStringLiteral("不是空的")), qPrintable(run.errText()));
        QCOMPARE(entriesOf(dir), QStringList{QStringLiteral("keep.txt")});
    }

    // Tells two exit codes apart: 1 when the source cannot be used in the form asked for, 2 when
    // the command line itself is wrong, here a form that does not exist. In the first case the
    // output names GIFT and says that --format chose it, although the content is Aiken.
    void formatGivenOverridesContent() {
        const ToolRun run = runTool(
            {QStringLiteral("render"), examplePath(QStringLiteral("aiken.txt")),
             path(QStringLiteral("out")), QStringLiteral("--format"), QStringLiteral("gift")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.outText().contains(QStringLiteral("GIFT（由 --format 指定）")));
        const ToolRun wrong = runTool(
            {QStringLiteral("render"), examplePath(QStringLiteral("aiken.txt")),
             path(QStringLiteral("out")), QStringLiteral("--format"), QStringLiteral("word")});
        QCOMPARE(wrong.exitCode, 2);
    }

    // 24 and 25 are the two sides of a page: up to 24 questions go on one proof.png, and with the
    // 25th the sheets become proof-1.png and proof-2.png, with no plain proof.png left.
    void fewQuestionsWarnAndProofPagesFollowTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("proofs");
        QTest::addColumn<bool>("warned");
        QTest::newRow("3") << 3 << QStringList{QStringLiteral("proof.png")} << true;
        QTest::newRow("24") << 24 << QStringList{QStringLiteral("proof.png")} << false;
        QTest::newRow("25") << 25
                            << QStringList{QStringLiteral("proof-1.png"),
                                           QStringLiteral("proof-2.png")}
                            << false;
    }

    void fewQuestionsWarnAndProofPagesFollowTheCount() {
        QFETCH(int, count);
        QFETCH(QStringList, proofs);
        QFETCH(bool, warned);
        QByteArray source;
        // The third option is the right one in each question, so the answers must be a row of C.
        // The first comes out as "::q0:: 第 1 题？{~1 ~2 =3 ~4}".
        for (int i = 0; i < count; ++i)
            source += "::q" + QByteArray::number(i) + ":: 第 " + QByteArray::number(i + 1) +
                      " 题？{~1 ~2 =3 ~4}\n\n";
        const QString dir = path(QStringLiteral("out"));
        const ToolRun run =
            runTool({QStringLiteral("render"), writeSource(QStringLiteral("q.gift"), source), dir});
        QCOMPARE(run.exitCode, 0);
        // Compares both ways: the warning must be there for 3 questions and absent for 24 and 25.
        // It is only a warning, as the exit code is 0 in either case.
        QCOMPARE(run.errText().contains(QStringLiteral("只有 %1 道题").arg(count)), warned);
        QStringList expected = proofs;
        expected << QStringLiteral("answers.csv");
        for (int i = 1; i <= count; ++i)
            expected << QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'));
        // Both lists go through the same sort, so the comparison does not depend on how QDir
        // orders digits and letters.
        expected.sort();
        QStringList actual = entriesOf(dir);
        actual.sort();
        QCOMPARE(actual, expected);
        QStringList allC;
        for (int i = 0; i < count; ++i)
            allC << QStringLiteral("C");
        QCOMPARE(csvAnswers(dir), allC);
    }
};

// A QCoreApplication without a window system is enough: QImage, the one GUI class used here, does
// not need more.
QTEST_GUILESS_MAIN(TestBankRender)
#include "tst_bank_render.moc"
