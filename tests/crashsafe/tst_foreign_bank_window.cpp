// The window on banks Jackcess made (tests/jackcess_banks), whose empty
// UserInfo owns no data page: the first practice end stores the progress
// (a new data page for the row) without a box, the next practice starts
// there, and its end updates the stored number in place.

#include "tests/app/support_banks.h"

#include "database/jet/database.h"
#include "test_main/quiz_state.h"

#include <QFile>
#include <QtTest>

using support::BankFolder;
using support::MainWindowRun;

namespace {

QStringList boxLines(MainWindowRun& run) {
    QStringList lines;
    for (const ui::MessageBoxRecord& box : run.boxes())
        lines << box.title + QLatin1Char('|') + box.text;
    return lines;
}

} // namespace

class ForeignBankWindowTest : public QObject {
    Q_OBJECT
private slots:
    void practiceEndStoresFirstProgress_data() {
        QTest::addColumn<QString>("foreignBank");
        QTest::newRow("reference map") << QStringLiteral("userinfo-reference-map.mdb");
        QTest::newRow("inline map") << QStringLiteral("userinfo-inline-map.mdb");
    }

    void practiceEndStoresFirstProgress() {
        QFETCH(QString, foreignBank);
        BankFolder folder; // its data.ini; the bank itself is replaced
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        const QString path = folder.bankPath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(
            QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") + foreignBank, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(support::storedProgress(path, support::defaultPassword()), std::nullopt);

        int reached = 0;
        {
            MainWindowRun run(folder.folder());
            TForm_main& w = run.window();
            QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
            w.BitBtn1->click(); // 顺序练习
            const int start = CurrentNumber;
            w.BitBtn5->click(); // 上一题, twice, so that 下一题 can move on
            w.BitBtn5->click();
            w.BitBtn6->click(); // 下一题
            reached = CurrentNumber;
            QCOMPARE(reached, start - 1);
            w.BitBtn2->click(); // 结束练习
            QVERIFY2(run.boxes().empty(), qPrintable(boxLines(run).join(QLatin1Char('\n'))));
        }
        QCOMPARE(support::storedProgress(path, support::defaultPassword()), reached);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));

        {
            MainWindowRun run(folder.folder());
            TForm_main& w = run.window();
            w.BitBtn1->click();
            QCOMPARE(CurrentNumber, reached);
            w.BitBtn6->click();
            w.BitBtn2->click();
            QVERIFY2(run.boxes().empty(), qPrintable(boxLines(run).join(QLatin1Char('\n'))));
        }
        QCOMPARE(support::storedProgress(path, support::defaultPassword()), reached + 1);

        const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly);
        const jet::Table users = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(users.rows.size(), size_t(1));
        QCOMPARE(users.recordedRowCount, 1u);
        QCOMPARE(db->readIndex(users.name, users.indexes.at(0).name).size(), size_t(1));
    }
};

QTEST_MAIN(ForeignBankWindowTest)
#include "tst_foreign_bank_window.moc"
