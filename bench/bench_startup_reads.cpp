#include "bench_figures.h"
#include "start_runs.h"

#include <QDir>

namespace bench {

namespace {

// Bytes the run read from just before the window was made until it was made.
qint64 readWhileMakingTheWindow(const StartRun& run) {
    return run.rchar.value(QStringLiteral("window")) - run.rchar.value(QStringLiteral("fonts"));
}

QString mebibytes(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 2);
}

} // namespace

// rchar, not read_bytes: read_bytes counts only what was fetched from
// storage, which with the bank in the page cache (as on a second start) is
// next to nothing, while rchar counts every byte read() and pread() handed
// the program, cached or not. The engine and libmdb read the bank with
// pread and read, never through a mapping, so rchar sees all of it. It also
// counts the other files read meanwhile (fontconfig's configuration, data.ini):
// a run without a bank, which makes the same window, gives the part that is
// not the bank.
void measureStartUpReads(const std::vector<BenchBank>& banks, const QString& programDir,
                         ResultTable& table) {
    if (banks.empty())
        return;
    const QString start = QDir(programDir).filePath(QStringLiteral("chengxiu-bench-start"));
    const QString empty = QDir(banks.front().folder).filePath(QStringLiteral("../no-bank/"));
    QDir().mkpath(empty);
    const qint64 withoutBank =
        readWhileMakingTheWindow(runOnce(start, {empty, QStringLiteral("--no-bank")}));
    for (const BenchBank& bank : banks) {
        const StartRun run = runOnce(start, {bank.folder});
        const qint64 read = readWhileMakingTheWindow(run) - withoutBank;
        const qint64 fromStorage = run.readBytes.value(QStringLiteral("window")) -
                                   run.readBytes.value(QStringLiteral("fonts"));
        table.add(QStringLiteral("bytes read from the bank before the window shows (rchar), "
                                 "%1 questions")
                      .arg(bank.questions),
                  mebibytes(read), mebibytes(bank.fileBytes) + QStringLiteral(" file"),
                  QStringLiteral("%1 (%2 more)")
                      .arg(ratioText(double(read) / double(bank.fileBytes)),
                           mebibytes(read - bank.fileBytes)),
                  QStringLiteral("stated"), QString());
        table.add(QStringLiteral("  fetched from storage meanwhile (read_bytes)"),
                  mebibytes(fromStorage), QString(), QString(), QString(), QString());
    }
}

} // namespace bench
