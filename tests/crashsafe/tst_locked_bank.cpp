// Another program keeps the bank locked and never lets go. The program waits
// a bounded time, then gives up with a box and leaves the file as it was:
// a stuck reader (shared lock) stops the save, which shows the save box; a
// stuck writer (exclusive lock) stops the reading of the progress at the
// practice end or start, which ends with the standard error box. The wait is
// shortened for the test; it ends either way.

#include "tests/app/support_banks.h"

#include "database/jet/database.h"
#include "test_main/quiz_state.h"

#include <QFile>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

const QString kSaveFailed = QStringLiteral("提示|保存练习完成题目数量失败!");

enum class Moment { PracticeEnd, PracticeStart };

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lock another program holds, on a descriptor of its own.
class HeldLock {
public:
    HeldLock(const QString& path, int operation) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        held_ = fd_ >= 0 && ::flock(fd_, operation | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace
Q_DECLARE_METATYPE(Moment)

class LockedBankTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { jet::Database::setLockWait(std::chrono::milliseconds(300)); }
    void lockNeverReleased_data();
    void lockNeverReleased();
};

void LockedBankTest::lockNeverReleased_data() {
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("saveBox"); // else the standard error box

    QTest::newRow("reader holds it, practice end") << Moment::PracticeEnd << LOCK_SH << true;
    QTest::newRow("writer holds it, practice end") << Moment::PracticeEnd << LOCK_EX << false;
    QTest::newRow("writer holds it, practice start") << Moment::PracticeStart << LOCK_EX << false;
}

void LockedBankTest::lockNeverReleased() {
    QFETCH(Moment, moment);
    QFETCH(int, lock);
    QFETCH(bool, saveBox);

    BankSpec recipe;
    recipe.questions = 30;
    recipe.completeNum = jet::Value::integer(5);
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    const QString path = bank.bankPath();

    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("5"));
    w.BitBtn1->click();
    w.BitBtn6->click();
    QCOMPARE(CurrentNumber, 6);
    if (moment == Moment::PracticeStart) {
        w.BitBtn2->click();
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
        w.Edit_Complete->setText(QStringLiteral("9"));
    }
    const QByteArray before = bytesOf(path);

    {
        HeldLock other(path, lock);
        QVERIFY(other.held());
        run.boxes().clear();
        if (moment == Moment::PracticeEnd)
            w.BitBtn2->click();
        else
            w.BitBtn1->click();
        QCOMPARE(int(run.boxes().size()), 1);
        if (saveBox) {
            QCOMPARE(run.describeBoxes(), kSaveFailed);
        } else {
            const ui::MessageBoxRecord& box = run.boxes().front();
            QCOMPARE(box.title, ui::applicationTitle());
            QVERIFY2(box.text.contains(QStringLiteral("另一个程序锁定")), qPrintable(box.text));
        }
        QCOMPARE(bytesOf(path), before);
    }
    QCOMPARE(w.BitBtn2->text(), moment == Moment::PracticeEnd ? QStringLiteral("交    卷")
                                                              : QStringLiteral("结束练习"));
    if (moment == Moment::PracticeStart)
        QCOMPARE(w.Edit_Complete->text(), QStringLiteral("9"));

    // The lock gone, the bank reads as it was.
    QCOMPARE(support::storedProgress(path, support::defaultPassword()),
             std::optional<qint32>(moment == Moment::PracticeEnd ? 5 : 6));
}

QTEST_MAIN(LockedBankTest)
#include "tst_locked_bank.moc"
