// Two savers store the progress into the same bank at the same time, 1000
// times each, while this test reads the bank over and over: the file always
// reads whole, no read returns a value that was already overwritten, and the
// last write wins.
//
// Each write of either saver stores a value of its own (base + sequence
// number), so a value read names the write it came from. The savers log the
// monotonic time before each post begins and after it returns; a read is
// sound when its write had begun before the read ended and no other write
// lies wholly between the end of its write and the start of the read.

#include "support_crashsafe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <limits>

using namespace crashsafe;

namespace {

constexpr qint32 kInitial = 7;
constexpr int kSavesEach = 1000;
const qint64 kSaverBase[2] = {1000000, 2000000};

qint64 now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Write {
    qint64 begun = std::numeric_limits<qint64>::min();
    qint64 finished = std::numeric_limits<qint64>::max(); // unknown until done
};

struct Read {
    qint64 value;
    qint64 begun;
    qint64 finished;
    QString reader;
};

// Writes that lie wholly after `after` and wholly before `before`.
bool writeBetween(const QList<Write>& writes, qint64 after, qint64 before) {
    for (const Write& w : writes)
        if (w.begun > after && w.finished < before)
            return true;
    return false;
}

} // namespace

class TwoSaversTest : public QObject {
    Q_OBJECT
private slots:
    void concurrentSavesKeepTheBankWholeAndTheLastWriteWins();
};

void TwoSaversTest::concurrentSavesKeepTheBankWholeAndTheLastWriteWins() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath(QStringLiteral("data.dat"));
    QString error = makeBank(bank, kInitial);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    ProgressImages images;
    error = images.learn(bank, kInitial, 0x11111111);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const BankState before = readBank(bank);
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));

    QProcess savers[2];
    QString logs[2];
    for (int p = 0; p < 2; ++p) {
        logs[p] = dir.filePath(QStringLiteral("saver%1.log").arg(p));
        startSaver(savers[p], bank,
                   {QStringLiteral("--base"), QString::number(kSaverBase[p]),
                    QStringLiteral("--count"), QString::number(kSavesEach),
                    QStringLiteral("--readback"), QStringLiteral("--log"), logs[p]});
        QVERIFY2(savers[p].state() == QProcess::Running, qPrintable(savers[p].errorString()));
    }

    // Read the bank the whole time the savers run.
    QList<Read> reads;
    int wholeReads = 0;
    while (savers[0].state() != QProcess::NotRunning || savers[1].state() != QProcess::NotRunning) {
        qint64 t0 = now();
        const QByteArray bytes = lockedBytes(bank);
        qint64 t1 = now();
        const qint32 inBytes = images.valueIn(bytes);
        QVERIFY2(bytes == images.imageOf(inBytes), "a read saw more than the value change");
        reads.append({inBytes, t0, t1, QStringLiteral("file bytes")});

        t0 = now();
        const BankState state = readBank(bank);
        t1 = now();
        QVERIFY2(state.error.isEmpty(), qPrintable(state.error));
        QVERIFY(state.questions == before.questions);
        QVERIFY(state.version == before.version);
        QVERIFY(state.progress.has_value());
        reads.append({*state.progress, t0, t1, QStringLiteral("dataset")});
        ++wholeReads;
        for (QProcess& saver : savers)
            saver.waitForFinished(0);
    }

    QHash<qint64, Write> writeOf;
    writeOf.insert(kInitial,
                   Write{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()});
    qint64 span[2][2] = {};
    int otherSeen[2] = {};
    for (int p = 0; p < 2; ++p) {
        QCOMPARE(savers[p].exitStatus(), QProcess::NormalExit);
        QVERIFY2(savers[p].exitCode() == 0, savers[p].readAllStandardError().constData());
        QFile file(logs[p]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int done = 0;
        for (const LogEntry& e : parseLog(file.readAll())) {
            switch (e.kind) {
            case LogEntry::Kind::Fail:
                QFAIL(qPrintable(QStringLiteral("saver %1: %2").arg(p).arg(e.message)));
            case LogEntry::Kind::Start:
                QCOMPARE(*e.value, kSaverBase[p] + e.seq);
                writeOf[*e.value].begun = e.t0;
                if (e.seq == 0)
                    span[p][0] = e.t0;
                break;
            case LogEntry::Kind::Done:
                writeOf[*e.value].finished = e.t0;
                span[p][1] = e.t0;
                ++done;
                break;
            case LogEntry::Kind::Read:
                QVERIFY2(e.value.has_value(), "a saver read Null");
                reads.append({*e.value, e.t0, e.t1, QStringLiteral("saver %1").arg(p)});
                if (*e.value / 1000000 == 2 - p)
                    ++otherSeen[p];
                break;
            }
        }
        QCOMPARE(done, kSavesEach);
    }
    // The savers did run side by side.
    QVERIFY(span[0][0] < span[1][1] && span[1][0] < span[0][1]);

    const QList<Write> writes = writeOf.values();
    for (const Read& r : reads) {
        const auto w = writeOf.constFind(r.value);
        QVERIFY2(
            w != writeOf.cend(),
            qPrintable(r.reader + QStringLiteral(" read %1, which no one wrote").arg(r.value)));
        QVERIFY2(
            w->begun < r.finished,
            qPrintable(r.reader + QStringLiteral(" read %1 before it was written").arg(r.value)));
        QVERIFY2(
            !writeBetween(writes, w->finished, r.begun),
            qPrintable(r.reader + QStringLiteral(" read %1, already overwritten").arg(r.value)));
    }

    // The bank holds a write that no other write followed.
    const BankState after = readBank(bank);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QVERIFY(after.questions == before.questions);
    QVERIFY(after.version == before.version);
    QVERIFY(after.progress.has_value());
    const auto last = writeOf.constFind(*after.progress);
    QVERIFY(last != writeOf.cend());
    QVERIFY2(
        !writeBetween(writes, last->finished, std::numeric_limits<qint64>::max()),
        qPrintable(QStringLiteral("%1 is stored, a later write was lost").arg(*after.progress)));
    QCOMPARE(lockedBytes(bank), images.imageOf(*after.progress));

    // One more write after both: it is what the bank holds.
    error = storeProgress(bank, 424242);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readBank(bank).progress, std::optional<qint32>(424242));
    QCOMPARE(lockedBytes(bank), images.imageOf(424242));

    qInfo("%d whole-bank reads by the test; saver 0 read the other's value %d times, saver 1 %d "
          "times",
          wholeReads, otherSeen[0], otherSeen[1]);
}

QTEST_MAIN(TwoSaversTest)
#include "tst_two_savers.moc"
