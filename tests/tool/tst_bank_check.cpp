// chengxiu-bank check: what makes a bank unfit for the program, named by
// question number; banks that Access made; and banks the program cannot save
// a practice's progress into.

#include "support_tool.h"

#include "database/jet/database.h"
#include "tests/testbanks/test_banks.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using Tables = std::vector<jet::TableDefinition>;
// Lets a table-building function travel through QTest::addColumn and QFETCH, which store values as
// QVariant. Rows carry a function, not finished tables, so a bank's tables are made in the test
// body and not while the rows are listed. The macro has to stand outside any namespace and before
// the first use.
Q_DECLARE_METATYPE(std::function<Tables()>)

namespace {

// Twenty good questions stored with sn 200, 190, ..., 10: storage order is
// the reverse of question order, so a problem in the first stored row is
// question 20.
std::vector<FixtureQuestion> reversedQuestions(int count = 20) {
    // With the default count, row 0 gets sn 200 and row 19 gets sn 10, so stored row r is question
    // 20 - r with sn 200 - 10 * r. With 18 questions the first row has sn 180 and is question 18.
    std::vector<FixtureQuestion> questions = goodQuestions(count);
    for (int i = 0; i < count; ++i)
        questions[size_t(i)].sn = qint64(count - i) * 10;
    return questions;
}

// Twenty good questions made from a recipe, changed by `change` once
// written out as tables.
std::function<Tables()> fromRecipe(std::function<void(testbanks::BankRecipe&)> recipe,
                                   std::function<void(Tables&)> change = {}) {
    // Both functions are captured by value because the returned function runs later, after
    // fromRecipe and its arguments are gone.
    return [recipe, change] {
        testbanks::BankRecipe r;
        for (const FixtureQuestion& q : goodQuestions(20))
            r.questions.push_back({jet::Value::integer(q.sn), q.picture, q.answer});
        // The recipe has to run before tablesOf, which turns its flags and rows into tables;
        // `change` then edits details of the finished tables, such as a column's type.
        recipe(r);
        Tables t = testbanks::tablesOf(r);
        // A default-constructed std::function tests false, and calling it would throw, so rows
        // without a change leave the tables as the recipe made them.
        if (change)
            change(t);
        return t;
    };
}

// UserInfo's CompleteNum as a column of another type, holding `value`.
std::function<void(Tables&)> completeNumAs(jet::ColumnType type, const jet::Value& value) {
    // Type and value change together so that the stored value fits its column. Index 2 is
    // UserInfo, and its first row must exist, so this can't be combined with a recipe whose
    // progress was cleared.
    return [type, value](Tables& t) {
        t[2].columns[1].type = type;
        t[2].rows[0][1] = value;
    };
}

// The order of the tables matters: tests below reach them as t[0] pictures1, t[1] VersionInfo and
// t[2] UserInfo, and drop UserInfo with pop_back.
Tables bankWith(const std::vector<FixtureQuestion>& questions) {
    return {questionTable(questions),
            versionTable(jet::Value::text(QStringLiteral("初级组")),
                         jet::Value::text(QStringLiteral("1"))),
            progressTable({{1, jet::Value::integer(1)}})};
}

// The bank with the stored row `row` changed.
std::function<Tables()> changed(int row, std::function<void(FixtureQuestion&)> change) {
    // Row 4, for instance, is question 16 with sn 160. A fresh set of questions is made on each
    // call, so one row's change can't leak into the next.
    return [row, change] {
        std::vector<FixtureQuestion> questions = reversedQuestions();
        change(questions[size_t(row)]);
        return bankWith(questions);
    };
}

// An empty array still makes a bytes value, which check reports differently from Null; the row "no
// picture" therefore sets Null itself and doesn't use this helper.
std::function<void(FixtureQuestion&)> picture(const QByteArray& bytes) {
    return [bytes](FixtureQuestion& q) { q.picture = jet::Value::bytes(bytes); };
}

// The value may also be Null, which check words as a missing answer, while empty text is quoted as
// an answer that is not allowed.
std::function<void(FixtureQuestion&)> answer(const jet::Value& value) {
    return [value](FixtureQuestion& q) { q.answer = value; };
}

} // namespace

// Each test writes a bank into its own temporary folder, runs the tool on it as a separate command
// and judges it by exit code, output and the bank's bytes. The _data methods feed the test of the
// same name, where an empty list of expected texts stands for a bank that passes.
class TestBankCheck : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well as after each plain test, so a printed
    // password fails the row that caused it.
    void cleanup() {
        QVERIFY2(!passwordPrinted(), "the database password appeared in the tool's output");
    }

    // Most rows spoil one thing in an otherwise good bank, so the number of output lines can be
    // checked too. The question number expected in a message is the place in sn order, not in
    // storage order.
    void problemsNamed_data() {
        QTest::addColumn<std::function<Tables()>>("tables");
        QTest::addColumn<QStringList>("lines"); // every one must appear in the output

        const QByteArray png = pngBytes(20, 20);
        // The questions are stored backwards here as well, which shows that storage order alone is
        // no problem.
        QTest::newRow("fit") << std::function<Tables()>([] {
            return bankWith(reversedQuestions());
        }) << QStringList{};
        // One question short of twenty; the rest of the bank is good, so the count must be the one
        // complaint.
        QTest::newRow("19 questions")
            << std::function<Tables()>([] { return bankWith(reversedQuestions(19)); })
            << QStringList{QStringLiteral("只有 19 道题")};
        // Row 0 has sn 200, the highest, so it is question 20 although it is stored first.
        QTest::newRow("not a PNG")
            << changed(0, picture("GIF89a" + QByteArray(100, '\1')))
            << QStringList{QStringLiteral("第 20 题 (sn=200)：图片不是有效的 PNG 图片")};
        // A single missing byte at the end is enough to make the picture invalid. Row 2 is
        // question 18, sn 180.
        QTest::newRow("truncated PNG")
            << changed(2, picture(png.left(png.size() - 1)))
            << QStringList{QStringLiteral("第 18 题 (sn=180)：图片不是有效的 PNG")};
        // The zero byte is built by count because a "\0" literal converted to QByteArray would end
        // at its first character and add nothing. Row 19 is question 1, sn 10.
        QTest::newRow("bytes before the PNG")
            << changed(19, picture(QByteArray(1, '\0') + png))
            << QStringList{QStringLiteral("第 1 题 (sn=10)：图片不是有效的 PNG")};
        // The picture must end where the PNG ends, so four trailing bytes spoil it even though the
        // image before them is whole.
        QTest::newRow("bytes after the PNG")
            << changed(10, picture(png + "junk"))
            << QStringList{QStringLiteral("第 10 题 (sn=100)：图片不是有效的 PNG")};
        QTest::newRow("empty picture")
            << changed(4, picture(QByteArray()))
            << QStringList{QStringLiteral("第 16 题 (sn=160)：图片是空的")};
        // Null is told apart from the zero-length picture of the row before, and each has its own
        // message.
        QTest::newRow("no picture")
            << changed(5, [](FixtureQuestion& q) { q.picture = jet::Value::null(); })
            << QStringList{QStringLiteral("第 15 题 (sn=150)：没有图片")};
        // Letters are compared by case: "b" is refused although "B" would do.
        QTest::newRow("lower-case answer")
            << changed(6, answer(jet::Value::text(QStringLiteral("b"))))
            << QStringList{QStringLiteral("第 14 题 (sn=140)：答案 \"b\"")};
        // The blank isn't trimmed away, and the message quotes the answer so that a teacher can
        // see it.
        QTest::newRow("answer with a blank")
            << changed(7, answer(jet::Value::text(QStringLiteral("A "))))
            << QStringList{QStringLiteral("第 13 题 (sn=130)：答案 \"A \"")};
        QTest::newRow("two letters")
            << changed(8, answer(jet::Value::text(QStringLiteral("AB"))))
            << QStringList{QStringLiteral("第 12 题 (sn=120)：答案 \"AB\"")};
        QTest::newRow("letter E") << changed(8, answer(jet::Value::text(QStringLiteral("E"))))
                                  << QStringList{QStringLiteral("第 12 题 (sn=120)：答案 \"E\"")};
        // QString("") is empty but not null, and the value is text, so the message shows a pair of
        // quotes and doesn't say that the answer is missing.
        QTest::newRow("empty answer")
            << changed(9, answer(jet::Value::text(QString(""))))
            << QStringList{QStringLiteral("第 11 题 (sn=110)：答案 \"\"")};
        QTest::newRow("no answer") << changed(11, answer(jet::Value::null()))
                                   << QStringList{QStringLiteral("第 9 题 (sn=90)：没有答案")};
        // Row 12 had sn 80 and now shares sn 10 with row 19. In sn order the two come first, so
        // the second of them is question 2, and that is the one reported.
        QTest::newRow("sn twice") << changed(12, [](FixtureQuestion& q) {
            q.sn = 10;
        }) << QStringList{QStringLiteral("第 2 题 (sn=10)：sn 与前一题重复")};
        // Eighteen questions have sn 180 down to 10, so row 0 is question 18 and row 17 is
        // question 1. All three problems must be named in one run: check may not stop at the
        // first.
        QTest::newRow("several problems")
            << std::function<Tables()>([] {
                   std::vector<FixtureQuestion> questions = reversedQuestions(18);
                   questions[0].answer = jet::Value::text(QStringLiteral("X"));
                   questions[17].picture = jet::Value::null();
                   return bankWith(questions);
               })
            << QStringList{QStringLiteral("只有 18 道题"),
                           QStringLiteral("第 18 题 (sn=180)：答案 \"X\""),
                           QStringLiteral("第 1 题 (sn=10)：没有图片")};
        // UserInfo is the last table bankWith lists, so pop_back removes it.
        QTest::newRow("UserInfo missing") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            t.pop_back();
            return t;
        }) << QStringList{QStringLiteral("缺少表 UserInfo")};
        QTest::newRow("only pictures1")
            << std::function<Tables()>([] { return Tables{questionTable(reversedQuestions())}; })
            << QStringList{QStringLiteral("缺少表 VersionInfo"), QStringLiteral("缺少表 UserInfo")};
        // Without its questions table the bank gets one line about the table and no further line
        // about having too few questions.
        QTest::newRow("pictures1 missing") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            t.erase(t.begin());
            return t;
        }) << QStringList{QStringLiteral("缺少表 pictures1")};
        // Column 1 goes together with value 1 of each row, otherwise the rows would have more
        // values than the table has columns.
        QTest::newRow("column pic missing") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            t[0].columns.erase(t[0].columns.begin() + 1);
            for (auto& row : t[0].rows)
                row.erase(row.begin() + 1);
            return t;
        }) << QStringList{QStringLiteral("表 pictures1 缺少列 pic")};
        // The copied row becomes the second one, and it is the later row of the pair that the
        // message names.
        QTest::newRow("VerID twice") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            t[1].rows.push_back(t[1].rows[0]);
            return t;
        }) << QStringList{QStringLiteral("表 VersionInfo 第 2 行：VerID 1 与前一行重复。")};
        // Column 0 of UserInfo is userid; the row number in the message counts from 1.
        QTest::newRow("userid Null") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            t[2].rows[0][0] = jet::Value::null();
            return t;
        }) << QStringList{QStringLiteral("表 UserInfo 第 1 行：userid 是空值。")};
        // Column 0 is the key column in each of the three tables, so this bank has a primary key
        // index on all of them and must still pass.
        QTest::newRow("fit, with primary keys") << std::function<Tables()>([] {
            Tables t = bankWith(reversedQuestions());
            for (jet::TableDefinition& table : t)
                table.columns[0].primaryKey = true;
            return t;
        }) << QStringList{};
    }

    // check saves the progress twice on a copy of the bank as the program
    // does: the first save may add the row, the second changes it in place.
    // A refused save is one line with the engine's reason and what to do;
    // the bank stays as it was and no copy is left behind.
    void progressSave_data() {
        QTest::addColumn<std::function<Tables()>>("tables");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("pieces"); // of the one line; none: the bank passes

        // These recipes are shared by the rows below. The empty one keeps the key but leaves
        // UserInfo without a row, so the first save has to add one instead of changing one.
        const auto keyed = [](testbanks::BankRecipe& r) { r.withPrimaryKeys = true; };
        const auto keyedEmpty = [](testbanks::BankRecipe& r) {
            r.withPrimaryKeys = true;
            r.progress.clear();
        };
        // This has to be the first piece of a refusal, because progressSave tests pieces[0] as the
        // start of the line and the others anywhere in it.
        const QString refused = QStringLiteral("这个题库存不了练习进度：");
        const QString rebuild =
            QStringLiteral("请用 chengxiu-bank export 导出再 build 一个新题库。");

        QTest::newRow("as build makes it") << fromRecipe(keyed) << false << QStringList{};
        QTest::newRow("designer indexes")
            << fromRecipe([](testbanks::BankRecipe& r) { r.withDesignerIndexes = true; }) << false
            << QStringList{};
        // An AutoNumber key gets its value when the row is added, so the first save works although
        // nothing supplies a userid.
        QTest::newRow("empty UserInfo, AutoNumber key")
            << fromRecipe(keyedEmpty) << false << QStringList{};
        // The same bank without AutoNumber: the added row would leave userid empty, which the
        // primary key forbids. The advice differs from `rebuild` because this can be mended in
        // Access.
        QTest::newRow("empty UserInfo, plain key without default value")
            << fromRecipe(keyedEmpty, [](Tables& t) { t[2].columns[0].autoNumber = false; })
            << false
            << QStringList{refused, QStringLiteral("“PrimaryKey”的列不能为空值"),
                           QStringLiteral("请在 Access 里给 userid 设为自动编号或默认值 0，"
                                          "或用 chengxiu-bank export 导出再 build 一个新题库。")};
        // The value is text "1", as in the Text row below, so it is the column's type that decides
        // between refusal and success.
        QTest::newRow("CompleteNum Memo")
            << fromRecipe(keyed, completeNumAs(jet::ColumnType::Memo,
                                               jet::Value::text(QStringLiteral("1"))))
            << false
            << QStringList{refused, QStringLiteral("CompleteNum 既不是整数列也不是文本列"),
                           rebuild};
        // A Text column keeps the number as its text.
        QTest::newRow("CompleteNum Text")
            << fromRecipe(keyed, completeNumAs(jet::ColumnType::Text,
                                               jet::Value::text(QStringLiteral("1"))))
            << false << QStringList{};
        // The bank itself is as good as in the first row; just the file's permission differs, and
        // the advice speaks of the file and not of its contents.
        QTest::newRow("read-only bank file")
            << fromRecipe(keyed) << true
            << QStringList{refused, QStringLiteral("只读方式"),
                           QStringLiteral("请在题库文件的“属性”里取消“只读”")};
    }
    // Runs check with a temporary folder of its own, so that a copy of the bank left behind can be
    // found afterwards.
    void progressSave() {
        QFETCH(std::function<Tables()>, tables);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, pieces);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        makeBank(bank, tables());
        // Done after makeBank, which has to be able to write the file. Without any write
        // permission left, a save into the bank can't succeed.
        if (readOnly)
            QVERIFY(QFile::setPermissions(bank, QFile::ReadOwner | QFile::ReadGroup));
        // Taken before the run and compared at the end whether the bank passes or not, since the
        // saves must go to a copy.
        const QByteArray before = readFile(bank);
        QTemporaryDir temporary; // the tool's temporary folder, empty again afterwards
        QTemporaryDir runtime;   // Qt's own, elsewhere
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Unix looks at TMPDIR and Windows at TMP and TEMP; setting all three sends the tool's
        // temporary files here on either system.
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            environment.insert(QString::fromLatin1(name), temporary.path());
        // Without this variable Qt may make its runtime folder inside the temporary folder, and
        // the final comparison would take that for a leftover.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

        const ToolRun run = runToolWith({QStringLiteral("check"), bank}, environment);
        if (pieces.isEmpty()) {
            QVERIFY2(run.exitCode == 0, qPrintable(run.outText()));
            // The whole output is compared, so a passing bank may not print any remark beside the
            // summary.
            QCOMPARE(run.outText(), QStringLiteral("题库可以使用：20 道题。\n"));
        } else {
            QCOMPARE(run.exitCode, 1);
            const QStringList lines = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // QCOMPARE leaves the function when it fails, so lines[0] is reached just when there
            // is a line.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(pieces[0]), qPrintable(lines[0]));
            for (const QString& piece : pieces)
                QVERIFY2(lines[0].contains(piece), qPrintable(lines[0]));
        }
        QCOMPARE(readFile(bank), before);
        // Hidden and system entries are listed as well, or a leftover file with a dot in front
        // would go unnoticed.
        QCOMPARE(
            QDir(temporary.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{});
    }

    // An index entry that names the right row under another key.
    void indexDisagreeingWithTheRows() {
        // Builds a sound bank, changes one byte of an index entry in the file, and expects check
        // to notice that the index and the rows no longer agree.
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        Tables tables = bankWith(reversedQuestions());
        tables[0].columns[0].primaryKey = true;
        makeBank(bank, tables);
        // The bank passes before the edit, so the refusal further down can come from nothing but
        // the changed byte.
        QCOMPARE(runTool({QStringLiteral("check"), bank}).exitCode, 0);

        jet::RowLocation row;
        {
            // The inner block closes the database before the file is read and rewritten below.
            // Index entries come in key order, 10, 20, 30 and so on, so entry 1 belongs to sn 20.
            const auto db = jet::Database::open(bank, jet::Database::Mode::ReadOnly,
                                                QString::fromLatin1(kTestPassword));
            row = db->readIndex(QStringLiteral("pictures1"), QStringLiteral("PrimaryKey"))[1].row;
        }
        // Key sn = 20, then the row's page (3 bytes, big-endian) and number.
        QByteArray entry = QByteArray::fromHex("7f80000014");
        // Each char() keeps the low eight bits: page 0x000123 is appended as 00 01 23. The result
        // is the full entry as it stands in the file, five bytes of key and four of row location.
        entry.append(char(row.page >> 16)).append(char(row.page >> 8)).append(char(row.page));
        entry.append(char(row.slot));
        QByteArray bytes = readFile(bank);
        const int at = int(bytes.indexOf(entry));
        // The entry must be found exactly once, otherwise the edit could hit some other data that
        // happens to hold the same bytes. An index of -1 fails the first half.
        QVERIFY(at > 0 && bytes.indexOf(entry, at + 1) < 0);
        // Offset 4 is the last byte of the key. The neighbouring keys are 10 and 30, so 21 keeps
        // the order and just the comparison with the row can find the fault.
        bytes[at + 4] = 0x15; // sn = 21: still in order, but not the row's key
        writeFile(bank, bytes);

        const ToolRun run = runTool({QStringLiteral("check"), bank});
        QCOMPARE(run.exitCode, 1);
        // The problem must be the entire output: an index fault may not bring other complaints
        // along.
        QCOMPARE(run.outText().trimmed(),
                 QStringLiteral("表 pictures1 的索引 PrimaryKey 与表中的行不一致。"));
    }
    // Runs check once per bank and compares its lines with those expected.
    void problemsNamed() {
        QFETCH(std::function<Tables()>, tables);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        makeBank(bank, tables());
        const QByteArray before = readFile(bank);

        const ToolRun run = runTool({QStringLiteral("check"), bank});
        QCOMPARE(run.exitCode, lines.isEmpty() ? 0 : 1);
        const QStringList output = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A passing bank prints its summary, so the count is compared just for rows that expect
        // problems.
        if (!lines.isEmpty())
            QCOMPARE(output.size(), lines.size()); // one line per problem
        // Expected lines are matched as beginnings and in any order, so a message may go on after
        // the part given in the table.
        for (const QString& line : lines) {
            const bool found = std::any_of(output.begin(), output.end(),
                                           [&](const QString& l) { return l.startsWith(line); });
            QVERIFY2(found, qPrintable(run.outText()));
        }
        QCOMPARE(readFile(bank), before); // check only reads
    }

    void notABank_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text") << QByteArray("sn,file,answer\r\n1,a.png,A\r\n");
        QTest::newRow("zeros") << QByteArray(8192, '\0');
    }
    // Each command that reads a bank has to refuse these files in the same way, with exit code 1
    // and the reason on stderr.
    void notABank() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        writeFile(bank, bytes);
        for (const char* command : {"check", "info", "list", "progress"}) {
            const ToolRun run = runTool({QString::fromLatin1(command), bank});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.errText().contains(QStringLiteral("无法打开题库")));
        }
        // A folder and a path that doesn't exist also count as problems with the bank (1), not as
        // wrong usage (2).
        QCOMPARE(runTool({QStringLiteral("check"), dir.path()}).exitCode, 1);
        QCOMPARE(
            runTool({QStringLiteral("check"), dir.filePath(QStringLiteral("absent.dat"))}).exitCode,
            1);
    }

    // A Jet 4 file that Access wrote, but not a question bank.
    void accessMadeDatabase() {
        const QString original = QStringLiteral(CHENGXIU_SHARED_TESTDATA "/DateTestDatabase.mdb");
        // The database is shared test data outside this folder; where it is absent the test is
        // skipped and not failed.
        if (!QFile::exists(original))
            QSKIP("../shared/testdata is not here");
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("DateTestDatabase.mdb"));
        // The tool gets a copy, so the shared original can't be altered by a failing test.
        QVERIFY(QFile::copy(original, copy));
        const QByteArray before = readFile(copy);

        ToolRun run = runTool({QStringLiteral("check"), copy});
        QCOMPARE(run.exitCode, 1);
        const QStringList output = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Here the order is compared too: one line for each missing table, and nothing about
        // questions.
        QCOMPARE(output, (QStringList{QStringLiteral("缺少表 pictures1。"),
                                      QStringLiteral("缺少表 VersionInfo。"),
                                      QStringLiteral("缺少表 UserInfo。")}));

        // With --json the output still holds the key, set to null, while the reason goes to
        // stderr, so a program reading stdout can parse it even when the exit code is 1.
        run = runTool({QStringLiteral("info"), copy, QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.contains("\"questions\": null"));
        QVERIFY(run.errText().contains(QStringLiteral("pictures1")));

        for (const char* command : {"list", "progress"}) {
            run = runTool({QString::fromLatin1(command), copy});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(!run.errText().isEmpty());
        }
        // With a number, progress is asked to store a value. It must fail for want of UserInfo,
        // and the comparison of bytes below shows that it wrote nothing.
        run = runTool({QStringLiteral("progress"), copy, QStringLiteral("5")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errText().contains(QStringLiteral("UserInfo")));
        QCOMPARE(readFile(copy), before);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBankCheck)
#include "tst_bank_check.moc"
