/*
 * Feeds missing, foreign, truncated and overwritten files to jet::Database and checks that trouble
 * is reported as a jet::Error with a message. Sample files are read into memory, damaged there and
 * written to a temporary folder, so the originals stay untouched. exercise() then opens, reads and
 * writes the damaged copy, while expectOpenError() serves the cases where opening must fail with a
 * given kind. Damage that goes unnoticed is accepted where a test does not demand a failure.
 */
#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace jet;

namespace {

// Opens the file and reads everything in it, then tries the writes. Every
// failure must be a jet::Error with a message; returns how far it got.
enum class Reached { OpenFailed, ReadFailed, ReadAll };

Reached exercise(const QString& path, QString* message) {
    std::unique_ptr<Database> db;
    try {
        // Only jet::Error is caught here and below; an exception of another type leaves this
        // function and is not counted as a proper refusal.
        db = Database::open(path, Database::Mode::Update);
    } catch (const Error& e) {
        *message = QString::fromUtf8(e.what());
        return Reached::OpenFailed;
    }
    // Stays ReadAll unless listing or reading a table throws; failed writes do not change it.
    Reached reached = Reached::ReadAll;
    try {
        for (const QString& name : db->tableNames()) {
            const Table t = db->readTable(name);
            for (size_t c = 0; c < t.columns.size(); ++c) {
                // The writes need an integer column and a first row to aim at, so other columns
                // and empty tables are only read.
                if (t.columns[c].type != ColumnType::LongInteger || t.rows.empty())
                    continue;
                // The inner try keeps a refused write from ending the loop, so the remaining
                // columns and tables are still visited.
                try {
                    db->setInteger(name, t.rows.front().location, t.columns[c].name, 1);
                    db->appendRow(name, t.columns[c].name, 2);
                } catch (const Error& e) {
                    // QVERIFY cannot be used here because it returns without a value, and this
                    // function has one to return; qFatal() ends the whole test program instead.
                    if (QString::fromUtf8(e.what()).isEmpty())
                        qFatal("error without message");
                }
            }
        }
    } catch (const Error& e) {
        *message = QString::fromUtf8(e.what());
        reached = Reached::ReadFailed;
    }
    return reached;
}

// A failed check returns from this helper only, and the calling test goes on. Truncating matters
// because data rows reuse the same path: a shorter file must not keep the tail of a longer one.
// The file is closed, and so flushed, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The same seed gives the same bytes, so a failing data row can be repeated exactly.
QByteArray garbage(int length, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char(random.bounded(256));
    return b;
}

} // namespace

class TestDamaged : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    static QString sample(const QString& name) { return support::sharedFile(name); }

    // Reaching QFAIL means the open succeeded. A jet::Error must carry the expected kind as well
    // as a nonempty message.
    void expectOpenError(const QString& path, Error::Kind kind) {
        try {
            Database::open(path, Database::Mode::ReadOnly);
            QFAIL("opened without error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), kind);
            QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
        }
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void missingFolderAndEmpty() {
        expectOpenError(dir_.filePath(QStringLiteral("missing.mdb")), Error::Kind::File);
        expectOpenError(QString(), Error::Kind::File);
        // A directory with a database-like name exists but cannot be read as a file, so it has to
        // give the same kind as a missing one.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder.mdb")));
        expectOpenError(dir_.filePath(QStringLiteral("folder.mdb")), Error::Kind::File);
        const QString empty = dir_.filePath(QStringLiteral("empty.mdb"));
        // An empty file can be opened, so the complaint must be about its contents: Format, not
        // File.
        writeFile(empty, QByteArray());
        expectOpenError(empty, Error::Kind::Format);
    }

    void notAnAccessFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("hello, this is no database\n");
        QTest::newRow("garbage page") << garbage(4096, 1);
        QTest::newRow("garbage pages") << garbage(4096 * 8, 2);
        QByteArray png(4096 * 4, '\0');
        // The length of 8 is given explicitly, and the replacement is as long as what it replaces,
        // so the size stays at four pages.
        png.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
        QTest::newRow("zeros behind a PNG signature") << png;
    }

    void notAnAccessFile() {
        QFETCH(QByteArray, bytes);
        const QString path = dir_.filePath(QStringLiteral("junk.mdb"));
        writeFile(path, bytes);
        expectOpenError(path, Error::Kind::Format);
    }

    void truncated_data() {
        QTest::addColumn<QString>("file");
        // Negative lengths are codes that truncated() resolves once it knows the file's size: -1
        // is one byte short, -2 half the pages, -3 all but the last page.
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("mustFailToOpen");
        for (const char* name : {"DateTestDatabase.mdb", "nwind.mdb"}) {
            const int page = QByteArray(name).startsWith("nwind") ? 2048 : 4096;
            QTest::addRow("%s, half of page 0", name) << QString(name) << qint64(page / 2) << true;
            QTest::addRow("%s, one page", name) << QString(name) << qint64(page) << true;
            QTest::addRow("%s, two pages", name) << QString(name) << qint64(2 * page) << true;
            // The rows that must fail to open have fewer than three pages or end inside a page, as
            // here: 3 * 4096 + 100 = 12388 bytes. The rows marked false keep whole pages, at least
            // three of them by count, and may open.
            QTest::addRow("%s, mid-page", name) << QString(name) << qint64(3 * page + 100) << true;
            QTest::addRow("%s, one byte short", name) << QString(name) << qint64(-1) << true;
            QTest::addRow("%s, three pages", name) << QString(name) << qint64(3 * page) << false;
            QTest::addRow("%s, twenty pages", name) << QString(name) << qint64(20 * page) << false;
            QTest::addRow("%s, half the pages", name) << QString(name) << qint64(-2) << false;
            QTest::addRow("%s, all but the last page", name)
                << QString(name) << qint64(-3) << false;
        }
    }

    void truncated() {
        QFETCH(QString, file);
        QFETCH(qint64, length);
        QFETCH(bool, mustFailToOpen);
        const QString source = sample(file);
        if (source.isEmpty())
            QSKIP("shared test data folder is absent");
        QByteArray bytes = support::fileBytes(source);
        const int page = file.startsWith(QLatin1String("nwind")) ? 2048 : 4096;
        // Half the pages is rounded down to whole pages: 67 pages of 4096 bytes give 33 pages, or
        // 135168 bytes.
        if (length == -1)
            length = bytes.size() - 1;
        else if (length == -2)
            length = (bytes.size() / page / 2) * page;
        else if (length == -3)
            length = bytes.size() - page;
        bytes.truncate(int(length));
        const QString path = dir_.filePath(QStringLiteral("truncated.mdb"));
        writeFile(path, bytes);
        QString message;
        const Reached reached = exercise(path, &message);
        if (mustFailToOpen)
            QCOMPARE(reached, Reached::OpenFailed);
        if (reached != Reached::ReadAll)
            QVERIFY(!message.isEmpty());
    }

    void garbagePage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<quint32>("seed");
        const QString d = QStringLiteral("DateTestDatabase.mdb");
        // Every page in turn: usage maps, catalog definition and data, the
        // DateTest definition and data page, long-value and index pages.
        for (int page = 1; page < 67; ++page)
            QTest::addRow("DateTest page %d", page) << d << page << quint32(page);
        const QString n = QStringLiteral("nwind.mdb");
        // Steps of 97 sample the larger file at 16 pages, from 1 to 1456, instead of visiting them
        // one by one.
        for (int page = 1; page < 1466; page += 97)
            QTest::addRow("nwind page %d", page) << n << page << quint32(1000 + page);
        // Page -1 asks garbagePage() to derive the page from the seed.
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("DateTest random page, seed %u", seed) << d << -1 << seed;
    }

    void garbagePage() {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(quint32, seed);
        const QString source = sample(file);
        if (source.isEmpty())
            QSKIP("shared test data folder is absent");
        QByteArray bytes = support::fileBytes(source);
        const int size = file.startsWith(QLatin1String("nwind")) ? 2048 : 4096;
        const int pages = int(bytes.size() / size);
        // bounded(pages - 1) yields 0 to pages - 2, so the result runs from 1 to pages - 1: with
        // 67 pages, 1 to 66. Page 0 is left to garbageHeader().
        if (page < 0)
            page = 1 + int(QRandomGenerator(seed).bounded(pages - 1));
        QVERIFY(page < pages);
        bytes.replace(page * size, size, garbage(size, seed));
        const QString path = dir_.filePath(QStringLiteral("garbage.mdb"));
        writeFile(path, bytes);
        QString message;
        const Reached reached = exercise(path, &message);
        // Random bytes may land where reading does not notice them, so no particular outcome is
        // required, just a message if something failed.
        if (reached != Reached::ReadAll)
            QVERIFY(!message.isEmpty());
    }

    void garbageHeader() {
        const QString source = sample(QStringLiteral("DateTestDatabase.mdb"));
        if (source.isEmpty())
            QSKIP("shared test data folder is absent");
        QByteArray bytes = support::fileBytes(source);
        // The pages behind the header stay intact, so the refusal has to come from page 0 alone.
        bytes.replace(0, 4096, garbage(4096, 77));
        const QString path = dir_.filePath(QStringLiteral("header.mdb"));
        writeFile(path, bytes);
        expectOpenError(path, Error::Kind::Format);
    }
};

QTEST_GUILESS_MAIN(TestDamaged)
#include "tst_damaged.moc"
