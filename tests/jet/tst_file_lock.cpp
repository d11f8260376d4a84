// The lock that orders the processes sharing a bank, on every system: a
// second writer waits for the first, readers share, and the locked file stays
// readable through other handles (on Windows, where locks are mandatory, a
// save once kept libmdb from reading the file it was saving to).
#include "support_tables.h"

#include "database/jet/database.h"
#include "database/jet/file_lock.h"
#include "database/jet/mdb_reader.h"
#include "database/jet/page_file.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace jet;
using jet::detail::FileLock;
using jet::detail::MdbReader;
using jet::detail::PageFile;

namespace {

PageFile openForWriting(const QString& path) {
    return PageFile(path, PageFile::Access::ReadWrite, 4096, 0);
}

} // namespace

class TestFileLock : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("lock.dat"));
        createDatabase(path_, {support::progressTable()});
    }

    void exclusiveWaitsForExclusive() {
        PageFile first = openForWriting(path_);
        PageFile second = openForWriting(path_);
        std::atomic<bool> taken{false};
        std::thread other;
        {
            FileLock held(first.descriptor(), FileLock::Kind::Exclusive);
            other = std::thread([&] {
                FileLock waiting(second.descriptor(), FileLock::Kind::Exclusive);
                taken = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QVERIFY(!taken);
        }
        other.join();
        QVERIFY(taken);
    }

    void readersShare() {
        PageFile first = openForWriting(path_);
        PageFile second = openForWriting(path_);
        FileLock one(first.descriptor(), FileLock::Kind::Shared);
        FileLock two(second.descriptor(), FileLock::Kind::Shared);
    }

    // What a save does: the exclusive lock on its own handle, then libmdb
    // reads the catalog through another.
    void lockedFileStaysReadable() {
        PageFile file = openForWriting(path_);
        FileLock held(file.descriptor(), FileLock::Kind::Exclusive);
        QFile other(path_);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.read(4096).size(), 4096);
        MdbReader reader(path_);
        bool found = false;
        for (const MdbReader::CatalogTable& table : reader.tables())
            found = found || table.name == QStringLiteral("UserInfo");
        QVERIFY(found);
    }

    void saveUnderTheLockIsSeenAfterwards() {
        auto db = Database::open(path_, Database::Mode::Update);
        const RowLocation row = db->readTable(QStringLiteral("UserInfo")).rows[0].location;
        db->setInteger(QStringLiteral("UserInfo"), row, QStringLiteral("CompleteNum"), 7);
        QCOMPARE(Database::open(path_, Database::Mode::ReadOnly)
                     ->readTable(QStringLiteral("UserInfo"))
                     .rows[0]
                     .values[1],
                 Value::integer(7));
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_file_lock.moc"
