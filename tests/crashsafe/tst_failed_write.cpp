// A page write that the system cuts short (here: a file-size limit that ends
// inside the progress value) fails the save, and the file keeps the value it
// had, not part of the new one.

#include "support_crashsafe.h"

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

QTEST_MAIN(FailedWriteTest)
#include "tst_failed_write.moc"
