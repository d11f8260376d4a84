// A page write that the system cuts short (here: a file-size limit that ends
// inside the progress value) fails the save, and the file keeps the value it
// had, not part of the new one. A first save (two pages) whose journal cannot
// be written, or whose last page cannot, fails the same way.

#include "support_crashsafe.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace crashsafe;

namespace {

constexpr qint32 kOld = 0x11223344;
constexpr qint32 kNew = 0x6a5b4c2d;

// Limits the size of files this process writes, for the object's lifetime;
// writes past the limit fail instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

class FailedWriteTest : public QObject {
    Q_OBJECT
private slots:
    void writeCutShortKeepsTheOldValue_data();
    void writeCutShortKeepsTheOldValue();
    void firstSaveCutShortAddsNothing_data();
    void firstSaveCutShortAddsNothing();
};

void FailedWriteTest::writeCutShortKeepsTheOldValue_data() {
    QTest::addColumn<int>("cut"); // bytes of the value that fit below the limit
    QTest::newRow("before the value") << 0;
    QTest::newRow("inside the value") << 2;
}

void FailedWriteTest::writeCutShortKeepsTheOldValue() {
    QFETCH(int, cut);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath(QStringLiteral("data.dat"));
    QString error = makeBank(bank, 5);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    ProgressImages images;
    error = images.learn(bank, kOld, kNew);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    {
        FileSizeLimit limit(rlim_t(images.offset() + cut));
        QVERIFY(limit.ok());
        error = storeProgress(bank, kNew);
    }
    QVERIFY2(error.contains(QStringLiteral("无法保存到题库")), qPrintable(error));
    QCOMPARE(lockedBytes(bank), images.imageOf(kOld));
    const BankState state = readBank(bank);
    QVERIFY2(state.error.isEmpty(), qPrintable(state.error));
    QCOMPARE(state.progress, std::optional<qint32>(kOld));
}

void FailedWriteTest::firstSaveCutShortAddsNothing_data() {
    QTest::addColumn<bool>("journalFits"); // else the journal itself is cut short
    QTest::newRow("journal cannot be written") << false;
    QTest::newRow("last page cannot be written") << true;
}

void FailedWriteTest::firstSaveCutShortAddsNothing() {
    QFETCH(bool, journalFits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath(QStringLiteral("data.dat"));
    QString error = makeBank(bank, std::nullopt);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QByteArray before = lockedBytes(bank);

    // Where the save writes: learnt on a copy.
    const QString copy = dir.filePath(QStringLiteral("copy.dat"));
    QVERIFY(QFile::copy(bank, copy));
    error = storeProgress(copy, kNew);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QByteArray saved = lockedBytes(copy);
    qint64 lastChange = -1;
    for (qint64 i = 0; i < before.size(); ++i)
        if (before.at(i) != saved.at(i))
            lastChange = i;
    QVERIFY(lastChange >= 0);
    const qint64 lastPage = lastChange / 4096 * 4096;
    QVERIFY2(lastPage > 20000, "the journal would not fit below the page");

    {
        FileSizeLimit limit(rlim_t(journalFits ? lastPage + 100 : 1000));
        QVERIFY(limit.ok());
        error = storeProgress(bank, kNew);
    }
    QVERIFY2(error.contains(QStringLiteral("无法保存到题库")), qPrintable(error));
    const BankState state = readBank(bank);
    QVERIFY2(state.error.isEmpty(), qPrintable(state.error));
    QVERIFY(!state.progressRow);
    QVERIFY2(state.rowCountMismatch.isEmpty(), qPrintable(state.rowCountMismatch));
    QVERIFY(!QFile::exists(bank + QStringLiteral("-journal")));
    QCOMPARE(lockedBytes(bank), before);
}

QTEST_MAIN(FailedWriteTest)
#include "tst_failed_write.moc"
