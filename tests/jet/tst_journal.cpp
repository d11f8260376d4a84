// Writes that change several pages and the journal that makes them all or
// nothing: a journal left by a write that stopped at any point is rolled back
// before the file is read or written again; a journal that was never
// complete, or that belongs to another file, is dropped without touching the
// file; a journal that cannot be made refuses the write.

#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/journal.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace jet;
using jet::detail::PageImages;

namespace {

constexpr int kPage = 4096;
const QString kUsers = QStringLiteral("UserInfo");
const QString kDone = QStringLiteral("CompleteNum");

// How the file stands when the write stopped.
enum class Stop {
    JournalOnly,     // the journal on the disk, no page written yet
    FirstPage,       // the first changed page written
    InsideFirstPage, // power lost while the first page went out: half its sectors new
    AllPages,        // every page written, the journal not yet removed
    AddedPage,       // as AllPages, for a write that also added a page at the end
};

// What is wrong with the journal, if anything.
enum class Damage { None, CutShort, FlippedByte, OtherFile };

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray pageOf(const QByteArray& file, int number) {
    return file.mid(qint64(number) * kPage, kPage);
}

// The pages that differ between two images of a file of the same length.
std::vector<PageImages> changedPages(const QByteArray& before, const QByteArray& after) {
    std::vector<PageImages> pages;
    for (int n = 0; n < before.size() / kPage; ++n)
        if (pageOf(before, n) != pageOf(after, n))
            pages.push_back({quint32(n), pageOf(before, n), pageOf(after, n)});
    return pages;
}

void putPage(QByteArray& file, const PageImages& page, const QByteArray& bytes) {
    file.replace(qint64(page.number) * kPage, kPage, bytes);
}

// A bank with an empty UserInfo table.
void makeBank(const QString& path) {
    TableDefinition users{kUsers,
                          {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                           {kDone, ColumnType::LongInteger, 0}},
                          {}};
    TableDefinition other{QStringLiteral("Other"),
                          {{QStringLiteral("n"), ColumnType::LongInteger, 0},
                           {QStringLiteral("t"), ColumnType::Text, 20}},
                          {{Value::integer(1), Value::text(QStringLiteral("一"))}}};
    createDatabase(path, {users, other});
}

void checkRowCount(Database& db) {
    const Table users = db.readTable(kUsers);
    QCOMPARE(users.recordedRowCount, quint32(users.rows.size()));
}

} // namespace

Q_DECLARE_METATYPE(Stop)
Q_DECLARE_METATYPE(Damage)

class TestJournal : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString bank_;
    QByteArray before_; // empty UserInfo
    QByteArray after_;  // one row added
    std::vector<PageImages> pages_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        bank_ = dir_.filePath(QStringLiteral("data.dat"));
        makeBank(bank_);
        before_ = support::fileBytes(bank_);
        Database::open(bank_, Database::Mode::Update)->appendRow(kUsers, kDone, 42);
        after_ = support::fileBytes(bank_);
        QVERIFY(!QFile::exists(detail::journalPath(bank_)));
        pages_ = changedPages(before_, after_);
        QCOMPARE(pages_.size(), size_t(2)); // the data page and the table definition
    }

    void init() {
        QFile::remove(detail::journalPath(bank_));
        writeFile(bank_, before_);
    }

    void stoppedWriteIsRolledBack_data() {
        QTest::addColumn<Stop>("stop");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("byWriter"); // else by a reader

        QTest::newRow("journal only, reader") << Stop::JournalOnly << Damage::None << false;
        QTest::newRow("first page, reader") << Stop::FirstPage << Damage::None << false;
        QTest::newRow("first page, writer") << Stop::FirstPage << Damage::None << true;
        QTest::newRow("torn page, reader") << Stop::InsideFirstPage << Damage::None << false;
        QTest::newRow("all pages, reader") << Stop::AllPages << Damage::None << false;
        QTest::newRow("all pages, writer") << Stop::AllPages << Damage::None << true;
        QTest::newRow("added page, reader") << Stop::AddedPage << Damage::None << false;
        QTest::newRow("added page, writer") << Stop::AddedPage << Damage::None << true;
        QTest::newRow("journal cut short, reader")
            << Stop::JournalOnly << Damage::CutShort << false;
        QTest::newRow("journal cut short, writer") << Stop::JournalOnly << Damage::CutShort << true;
        QTest::newRow("journal damaged, reader")
            << Stop::JournalOnly << Damage::FlippedByte << false;
        QTest::newRow("journal of another file, reader")
            << Stop::AllPages << Damage::OtherFile << false;
        QTest::newRow("journal of another file, writer")
            << Stop::AllPages << Damage::OtherFile << true;
    }

    void stoppedWriteIsRolledBack() {
        QFETCH(Stop, stop);
        QFETCH(Damage, damage);
        QFETCH(bool, byWriter);

        std::vector<PageImages> pages = pages_;
        QByteArray onDisk = before_;
        switch (stop) {
        case Stop::JournalOnly:
            break;
        case Stop::FirstPage:
            putPage(onDisk, pages[0], pages[0].after);
            break;
        case Stop::InsideFirstPage: {
            QByteArray torn = pages[0].before;
            torn.replace(0, kPage / 2, pages[0].after.left(kPage / 2));
            putPage(onDisk, pages[0], torn);
            break;
        }
        case Stop::AddedPage:
            pages.push_back(
                {quint32(before_.size() / kPage), QByteArray(), QByteArray(kPage, '\x5a')});
            onDisk = after_ + pages.back().after;
            break;
        case Stop::AllPages:
            onDisk = after_;
            break;
        }
        detail::writeJournal(bank_, kPage, before_.size(), pages);
        const QString journal = detail::journalPath(bank_);
        QVERIFY(QFile::exists(journal));
        QByteArray expected = before_;
        if (damage == Damage::CutShort) {
            QFile file(journal);
            QVERIFY(file.resize(file.size() - 100));
            expected = onDisk;
        } else if (damage == Damage::FlippedByte) {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(3000));
            QVERIFY(file.putChar('\x01'));
            expected = onDisk;
        } else if (damage == Damage::OtherFile) {
            // Another bank copied over the file after the crash: its pages
            // are neither the before nor the after images.
            const QString other = dir_.filePath(QStringLiteral("other.dat"));
            createDatabase(other, {{kUsers,
                                    {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                                     {kDone, ColumnType::LongInteger, 0},
                                     {QStringLiteral("note"), ColumnType::Text, 30}},
                                    {{Value::integer(3), Value::integer(4), Value::text("x")}}}});
            onDisk = support::fileBytes(other);
            expected = onDisk;
        }
        writeFile(bank_, onDisk);

        auto db =
            Database::open(bank_, byWriter ? Database::Mode::Update : Database::Mode::ReadOnly);
        if (!byWriter) {
            QVERIFY(support::fileBytes(bank_) == expected);
        } else {
            const size_t rows = db->readTable(kUsers).rows.size();
            db->appendRow(kUsers, kDone, 7);
            QCOMPARE(db->readTable(kUsers).rows.size(), rows + 1);
        }
        QVERIFY(!QFile::exists(journal));
        checkRowCount(*db);
        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(bank_, kUsers).size(), db->readTable(kUsers).rows.size());
    }

    // A write refused because its journal cannot be made leaves the file
    // and the folder as they were.
    void journalInTheWayRefusesTheWrite() {
        const QString journal = detail::journalPath(bank_);
        QVERIFY(QDir().mkdir(journal)); // a folder where the journal must go
        auto db = Database::open(bank_, Database::Mode::Update);
        try {
            db->appendRow(kUsers, kDone, 9);
            QFAIL("the write was not refused");
        } catch (const Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("data.dat-journal")),
                     e.what());
        }
        QVERIFY(QDir().rmdir(journal));
        QVERIFY(support::fileBytes(bank_) == before_);
    }

    // A change inside one sector of one page needs no journal; anything
    // larger is written with one, which is gone when the write returns.
    void journalOnlyWhereNeeded() {
        auto db = Database::open(bank_, Database::Mode::Update);
        const RowLocation row = db->appendRow(kUsers, kDone, 1);
        QVERIFY(!QFile::exists(detail::journalPath(bank_)));
        const QByteArray appended = support::fileBytes(bank_);
        db->setInteger(kUsers, row, kDone, 2);
        const std::vector<PageImages> changed = changedPages(appended, support::fileBytes(bank_));
        QCOMPARE(changed.size(), size_t(1));
        QVERIFY(!QFile::exists(detail::journalPath(bank_)));
        checkRowCount(*db);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
