// A saver killed (SIGKILL) at random moments while it stores the progress:
// after every kill the bank opens, every table reads as before, the file is
// byte for byte the bank holding either the old or the new value. A first
// save adds the progress row, which changes two pages (the row's data page
// and the table's row count): a kill between them leaves a journal, which
// the next reader rolls back, and the row counts always agree with the rows.
// On a bank with primary keys the first save also adds the key to the
// index, and the index lists exactly the rows after every kill; where
// CompleteNum has an index of its own, every save moves the row's entry in
// it, and the index holds exactly the rows after every kill. On banks
// Jackcess made, whose empty UserInfo owns no data page, the first save also
// takes a new page and changes the usage maps: after every kill the file is
// byte for byte the bank before the save or the bank holding a saved value.
// Jackcess then reads the last bank back, and each file a kill may leave
// where those are known byte for byte: every index whole, every row in it.
//
// CHENGXIU_KILLS sets the number of kills of the first case (default 1000);
// the delays come from a fixed seed, so a run repeats the same schedule.

#include "support_crashsafe.h"
#include "tests/jet/support_jackcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <random>

using namespace crashsafe;

namespace {

constexpr qint32 kFirst = 0x11223344;
constexpr qint32 kSecond = 0x6a5b4c2d;

int killsFromEnvironment(int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("CHENGXIU_KILLS", &ok);
    return ok && n > 0 ? n : fallback;
}

// What the log of a killed saver allows the bank to hold.
struct Outcome {
    std::optional<qint64> lastDone;
    std::optional<qint64> pending; // started, not known to be finished
    QString failure;
};

Outcome outcomeOf(const QByteArray& log) {
    Outcome outcome;
    for (const LogEntry& e : parseLog(log)) {
        switch (e.kind) {
        case LogEntry::Kind::Start:
            outcome.pending = e.value;
            break;
        case LogEntry::Kind::Done:
            outcome.lastDone = e.value;
            outcome.pending.reset();
            break;
        case LogEntry::Kind::Read:
            break;
        case LogEntry::Kind::Fail:
            // A line cut short by the kill is only possible as the last one;
            // the saver writes each line in one call, so none is expected.
            outcome.failure = e.message;
            break;
        }
    }
    return outcome;
}

} // namespace

class KillWhileSavingTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaverLeavesOldOrNewValue_data();
    void killedSaverLeavesOldOrNewValue();
};

void KillWhileSavingTest::killedSaverLeavesOldOrNewValue_data() {
    QTest::addColumn<bool>("rowExists"); // else every run starts with an empty UserInfo
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("windowMicroseconds"); // kill within this time after "ready"
    QTest::addColumn<bool>("withPrimaryKeys");
    QTest::addColumn<bool>("withDesignerIndexes");
    QTest::addColumn<QString>("foreignBank"); // a bank from tests/jackcess_banks, else our own

    QTest::newRow("progress row updated in place")
        << true << killsFromEnvironment(1000) << 30000 << false << false << QString();
    QTest::newRow("first save appends the progress row")
        << false << 150 << 60000 << false << false << QString();
    // The row, the row count and the primary key's index page change together.
    QTest::newRow("first save appends the row and its key")
        << false << 150 << 60000 << true << false << QString();
    // The row's value and its entry in the CompleteNum index (out of its old
    // place, into its new one) and the index's key count change together.
    QTest::newRow("indexed progress updated in place")
        << true << 200 << 60000 << true << true << QString();
    // A new data page after the end of the file, and a bitmap page for the
    // table's reference map; the global usage map changes too.
    QTest::newRow("first save on a table without a data page, reference map")
        << false << 150 << 60000 << true << false << QStringLiteral("userinfo-reference-map.mdb");
    // A free page of the file becomes the table's data page.
    QTest::newRow("first save on a table without a data page, inline map")
        << false << 150 << 60000 << true << false << QStringLiteral("userinfo-inline-map.mdb");
}

void KillWhileSavingTest::killedSaverLeavesOldOrNewValue() {
    QFETCH(bool, rowExists);
    QFETCH(int, kills);
    QFETCH(int, windowMicroseconds);
    QFETCH(bool, withPrimaryKeys);
    QFETCH(bool, withDesignerIndexes);
    QFETCH(QString, foreignBank);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath(QStringLiteral("data.dat"));
    QString error;
    if (foreignBank.isEmpty())
        error = makeBank(bank, rowExists ? std::optional<qint32>(7) : std::nullopt, 12,
                         withPrimaryKeys, withDesignerIndexes);
    else if (!QFile::copy(QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") +
                              foreignBank,
                          bank) ||
             !QFile::setPermissions(bank, QFile::ReadOwner | QFile::WriteOwner))
        error = QStringLiteral("cannot copy ") + foreignBank;
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The whole file for each value: learnt on the bank itself where the row
    // exists, on a copy where the first save adds it.
    ProgressImages images;
    const bool exactImages = rowExists || !foreignBank.isEmpty();
    if (exactImages) {
        const QString learnt = rowExists ? bank : dir.filePath(QStringLiteral("learn.dat"));
        if (!rowExists)
            QVERIFY(QFile::copy(bank, learnt));
        error = images.learn(learnt, kFirst, kSecond, withDesignerIndexes);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    const QByteArray pristine = lockedBytes(bank);
    const BankState before = readBank(bank);
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
    QCOMPARE(before.progressRow, rowExists);

    std::mt19937 rng(20261216u);
    std::optional<qint64> stored = before.progress;
    int pendingAtKill = 0;
    int killedBeforeReady = 0;
    int savesSeen = 0;
    int journalsLeft = 0;
    // Where the first save adds the row, the journal's window is short: the
    // kills go on, up to ten times as many, until one has landed in it.
    int round = 0;
    auto anotherRound = [&] {
        return round < kills || (!rowExists && journalsLeft == 0 && round < 10 * kills);
    };
    for (; anotherRound(); ++round) {
        if (!rowExists) {
            QFile::remove(bank);
            QFile copy(bank);
            QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(pristine) == pristine.size());
            copy.close();
            stored.reset();
        }
        // One kill in ten lands while the saver is still starting.
        const bool waitForReady = rng() % 10 != 0;
        const unsigned long delay = rng() % unsigned(windowMicroseconds);

        QProcess saver;
        startSaver(saver, bank,
                   {QStringLiteral("--values"), QStringLiteral("%1,%2").arg(kFirst).arg(kSecond),
                    QStringLiteral("--count"), QStringLiteral("0")});
        QVERIFY2(saver.state() == QProcess::Running, qPrintable(saver.errorString()));
        if (waitForReady) {
            while (!saver.canReadLine())
                QVERIFY2(saver.waitForReadyRead(60000), "the saver did not get ready");
            QCOMPARE(saver.readLine(), QByteArray("ready\n"));
        }
        QThread::usleep(delay);
        saver.kill();
        QVERIFY(saver.waitForFinished(60000));
        QByteArray log = saver.readAllStandardOutput();
        if (!waitForReady && log.startsWith("ready\n"))
            log.remove(0, 6);
        else if (!waitForReady)
            ++killedBeforeReady;
        const QByteArray errors = saver.readAllStandardError();
        QVERIFY2(errors.isEmpty(), errors.constData());

        const Outcome outcome = outcomeOf(log);
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        if (outcome.lastDone)
            ++savesSeen;
        if (outcome.pending)
            ++pendingAtKill;

        const QString journal = bank + QStringLiteral("-journal");
        if (QFile::exists(journal))
            ++journalsLeft;
        const BankState after = readBank(bank);
        const QString where = QStringLiteral("kill %1 after %2 us").arg(round).arg(delay);
        QVERIFY2(after.error.isEmpty(), qPrintable(where + QLatin1String(": ") + after.error));
        QVERIFY2(!QFile::exists(journal), qPrintable(where + QLatin1String(": journal stayed")));
        QVERIFY2(after.rowCountMismatch.isEmpty(),
                 qPrintable(where + QLatin1String(": ") + after.rowCountMismatch));
        QVERIFY2(after.questions == before.questions, qPrintable(where));
        QVERIFY2(after.version == before.version, qPrintable(where));

        const std::optional<qint64> old = outcome.lastDone ? outcome.lastDone : stored;
        const std::optional<qint64> now =
            after.progress ? std::optional<qint64>(*after.progress) : std::nullopt;
        const bool allowed = now == old || (outcome.pending && now == outcome.pending);
        QVERIFY2(allowed,
                 qPrintable(where + QStringLiteral(": stored %1, last finished %2, "
                                                   "pending %3")
                                        .arg(now ? QString::number(*now) : "null")
                                        .arg(old ? QString::number(*old) : "null")
                                        .arg(outcome.pending ? QString::number(*outcome.pending)
                                                             : "none")));
        QCOMPARE(after.progressRow, rowExists || now.has_value());
        if (rowExists)
            QVERIFY2(now.has_value(), qPrintable(where));
        if (exactImages)
            QVERIFY2(lockedBytes(bank) == (now ? images.imageOf(qint32(*now)) : pristine),
                     qPrintable(where + QLatin1String(": bytes beyond the value changed")));
        stored = now;
    }
    qInfo("%d kills: %d during a save, %d before the saver was ready, %d after at least one "
          "finished save, %d left a journal",
          round, pendingAtKill, killedBeforeReady, savesSeen, journalsLeft);
    // Another engine reads the bank back: Jackcess's check of every index,
    // each holding every row once with the row's key. Where every state a kill
    // left is one of the learnt files byte for byte, those files are checked.
    QStringList checked{bank};
    if (exactImages) {
        for (const qint32 value : {kFirst, kSecond}) {
            const QString image = dir.filePath(QStringLiteral("image-%1.dat").arg(value));
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(images.imageOf(value)) == images.imageOf(value).size());
            file.close();
            checked << image;
        }
    }
    if (support::jackcessUnavailable().isEmpty()) {
        for (const QString& path : checked) {
            const support::JackcessReading reading = support::readIndexesWithJackcess(path);
            QVERIFY2(reading.passed, qPrintable(path + QLatin1String(": ") + reading.failure));
        }
    } else {
        qInfo("not read back by Jackcess: %s", qPrintable(support::jackcessUnavailable()));
    }
    // The schedule must actually hit saves in progress for the test to mean anything.
    QVERIFY(pendingAtKill > kills / 10);
    if (!rowExists) // the journal's window must be hit too
        QVERIFY(journalsLeft > 0);
}

QTEST_MAIN(KillWhileSavingTest)
#include "tst_kill_while_saving.moc"
