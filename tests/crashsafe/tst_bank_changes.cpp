// The bank changes under the running program: made read-only, deleted,
// replaced by another bank or by garbage. A practice end then stores into the
// file the bank's path names now or fails with a box; a practice start reads
// the progress from it or fails with a box; no file changes otherwise.

#include "tests/app/support_banks.h"

#include "database/dataset/dataset.h"
#include "database/jet/writer.h"
#include "test_main/quiz_state.h"

#include <QFile>
#include <QtTest>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

const QString kSaveFailed = QStringLiteral("提示|保存练习完成题目数量失败!");

enum class Change { None, ReadOnly, Deleted, ReplacedByBank, ReplacedByOtherPassword, Garbage };
enum class Moment { PracticeEnd, PracticeStart };

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

BankSpec bankWithProgress(qint32 progress, const QString& password = support::defaultPassword()) {
    BankSpec recipe;
    recipe.questions = 30;
    recipe.completeNum = jet::Value::integer(progress);
    recipe.password = password;
    return recipe;
}

QStringList takeBoxes(MainWindowRun& run) {
    QStringList lines;
    for (const ui::MessageBoxRecord& box : run.boxes())
        lines << box.title + QLatin1Char('|') + box.text;
    run.boxes().clear();
    return lines;
}

void restoreWritable(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Moment)

class BankChangesTest : public QObject {
    Q_OBJECT
private slots:
    void bankChangedWhileRunning_data();
    void bankChangedWhileRunning();
    void readOnlyBeforeStartUp();
};

void BankChangesTest::bankChangedWhileRunning_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<bool>("works"); // else the standard error box or the save box

    const std::pair<const char*, Moment> moments[] = {{"end", Moment::PracticeEnd},
                                                      {"start", Moment::PracticeStart}};
    for (const auto& [name, moment] : moments) {
        const auto row = [name = name](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(what, name)));
        };
        row("unchanged") << Change::None << moment << true;
        row("made read-only") << Change::ReadOnly << moment << (moment == Moment::PracticeStart);
        row("deleted") << Change::Deleted << moment << false;
        row("replaced by another bank") << Change::ReplacedByBank << moment << true;
        row("replaced by a bank with another password")
            << Change::ReplacedByOtherPassword << moment << false;
        row("replaced by garbage") << Change::Garbage << moment << false;
    }
}

// The practice runs from the stored 5 to question 6; then the bank changes;
// then the practice ends (6 is stored), or ends and starts again (the stored
// progress is read into the field).
void BankChangesTest::bankChangedWhileRunning() {
    QFETCH(Change, change);
    QFETCH(Moment, moment);
    QFETCH(bool, works);

    BankFolder bank(bankWithProgress(5));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    BankFolder other(bankWithProgress(20, change == Change::ReplacedByOtherPassword
                                              ? QStringLiteral("z8y7x6w5v4")
                                              : support::defaultPassword()));
    QVERIFY2(other.isValid(), qPrintable(other.error()));
    const QString path = bank.bankPath();
    const QString movedAside = bank.folder() + QStringLiteral("data.old");

    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    w.BitBtn1->click();
    w.BitBtn6->click();
    QCOMPARE(CurrentNumber, 6);
    if (moment == Moment::PracticeStart) {
        w.BitBtn2->click(); // stores 6 while the bank is still there
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
        w.Edit_Complete->setText(QStringLiteral("9"));
    }
    const QByteArray original = bytesOf(path);

    switch (change) {
    case Change::None:
        break;
    case Change::ReadOnly:
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    case Change::Deleted:
        QVERIFY(QFile::remove(path));
        break;
    case Change::ReplacedByBank:
    case Change::ReplacedByOtherPassword:
        QVERIFY(QFile::rename(path, movedAside));
        QVERIFY(QFile::copy(other.bankPath(), path));
        break;
    case Change::Garbage:
        QVERIFY(writeFile(path, QByteArray(original.size(), '\x5a')));
        break;
    }
    const QByteArray changed = bytesOf(path);

    if (moment == Moment::PracticeEnd)
        w.BitBtn2->click();
    else
        w.BitBtn1->click();
    const QStringList boxes = takeBoxes(run);
    restoreWritable(path);

    // The controls are switched whatever the bank did.
    QCOMPARE(w.BitBtn2->text(), moment == Moment::PracticeEnd ? QStringLiteral("交    卷")
                                                              : QStringLiteral("结束练习"));

    const bool replaced =
        change == Change::ReplacedByBank || change == Change::ReplacedByOtherPassword;
    if (replaced)
        QCOMPARE(bytesOf(movedAside), original);
    if (works) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
        const qint32 expected = change == Change::ReplacedByBank ? 20 : 6;
        if (moment == Moment::PracticeEnd) {
            QCOMPARE(support::storedProgress(path, support::defaultPassword()), 6);
        } else {
            QCOMPARE(w.Edit_Complete->text(), QString::number(expected));
            QCOMPARE(bytesOf(path), changed);
        }
        return;
    }

    QCOMPARE(boxes.size(), 1);
    if (change == Change::ReadOnly) {
        QCOMPARE(boxes.front(), kSaveFailed);
    } else {
        // The progress table cannot be opened: the handler ends with the
        // standard error box.
        QVERIFY2(boxes.front().startsWith(ui::applicationTitle() + QLatin1Char('|')),
                 qPrintable(boxes.front()));
        QVERIFY2(!boxes.front().contains(support::defaultPassword()), qPrintable(boxes.front()));
    }
    if (moment == Moment::PracticeStart)
        QCOMPARE(w.Edit_Complete->text(), QStringLiteral("9"));
    if (change == Change::Deleted)
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(bytesOf(path), changed);
}

// A bank without write permission when the program starts: practice works,
// its end shows the save box and the bank stays as it was.
void BankChangesTest::readOnlyBeforeStartUp() {
    BankFolder bank(bankWithProgress(5));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    const QString path = bank.bankPath();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray original = bytesOf(path);
    {
        MainWindowRun run(bank.folder());
        TForm_main& w = run.window();
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
        QCOMPARE(w.Edit_Complete->text(), QStringLiteral("5"));
        w.BitBtn1->click();
        w.BitBtn6->click();
        QCOMPARE(CurrentNumber, 6);
        w.BitBtn2->click();
        QCOMPARE(takeBoxes(run), QStringList{kSaveFailed});
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
    }
    QCOMPARE(bytesOf(path), original);
    restoreWritable(path);
    QCOMPARE(support::storedProgress(path, support::defaultPassword()), 5);
}

QTEST_MAIN(BankChangesTest)
#include "tst_bank_changes.moc"
