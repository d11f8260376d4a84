/*
 * Times the bank tool's list, export and check commands against mdb-export dumping the same table
 * raw. Reading commands are set against a dump into the null device, the export against a dump
 * into a file that is synced to storage. Every command is a fresh process run to its end, so
 * launching it is part of each figure, on both sides of the ratio. Without mdb-export there is no
 * floor, and no rows are added.
 */
#include "bench_figures.h"

#include "questionbank/bank_schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

// Runs a program to the end with its output into `outputFile` (the null
// device when empty); returns the milliseconds it took.
double runMs(const QString& program, const QStringList& arguments, const QString& outputFile) {
    QProcess process;
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    process.start(program, arguments);
    // A program that can't start, crashes, returns a non-zero code or runs beyond ten minutes
    // throws, so a quick failure is not taken for a quick run.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 failed")
                                     .arg(program, arguments.join(QLatin1Char(' ')))
                                     .toStdString());
    return double(monotonicNs() - start) / 1e6;
}

// Waits until the file's data is on storage. The sync works on the file and not on this
// descriptor's own writes, so a read-only descriptor opened after mdb-export has ended is enough.
void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0)
        throw std::runtime_error("the raw export was not synced");
    ::close(fd);
}

} // namespace

void measureTool(const BenchBank& bank, const QString& cacheFolder, int repeats,
                 ResultTable& table) {
    const QString mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    // Looked up in PATH. Its absence is reported and is not an error, so the other benchmarks can
    // go on.
    if (mdbExport.isEmpty()) {
        say(QStringLiteral(
            "  mdb-export (mdbtools) not installed: the tool's figures are left out"));
        return;
    }
    const QString tool = QStringLiteral(CHENGXIU_BANK_TOOL);
    const QString pictures = questionbank::questionTable().name;
    const QString rawFile = QDir(cacheFolder).filePath(QStringLiteral("tool-raw.bin"));
    const QString exportDir = QDir(cacheFolder).filePath(QStringLiteral("tool-export"));
    const QStringList raw{QStringLiteral("-b"), QStringLiteral("raw"), bank.path, pictures};
    // Brings the bank into the page cache before the first round, which would otherwise pay for
    // storage reads that later rounds don't.
    warmPageCache(bank.path);

    std::vector<double> rawRead, rawWrite, list, exported, check;
    for (int i = 0; i < repeats; ++i) {
        rawRead.push_back(runMs(mdbExport, raw, QString()));
        QFile::remove(rawFile);
        // An outer clock is needed here because the sync must count too; the time runMs returns is
        // left unused. The old file is removed before the clock starts, so deleting it costs the
        // floor nothing.
        const qint64 start = monotonicNs();
        runMs(mdbExport, raw, rawFile);
        syncFile(rawFile);
        rawWrite.push_back(double(monotonicNs() - start) / 1e6);
        QFile::remove(rawFile);
        list.push_back(
            runMs(tool, {QStringLiteral("list"), bank.path, QStringLiteral("--json")}, QString()));
        // Cleared before the export so that each round writes into a folder that doesn't exist
        // yet, and again afterwards so that the pictures don't stay in the cache folder. Neither
        // removal is timed.
        QDir(exportDir).removeRecursively();
        exported.push_back(
            runMs(tool, {QStringLiteral("export"), bank.path, exportDir}, QString()));
        QDir(exportDir).removeRecursively();
        check.push_back(runMs(tool, {QStringLiteral("check"), bank.path}, QString()));
    }
    const double readFloor = median(rawRead);
    const double writeFloor = median(rawWrite);
    const QString readText =
        formatMs(readFloor) + QStringLiteral(" mdb-export -b raw %1 > /dev/null").arg(pictures);
    const QString writeText =
        formatMs(writeFloor) +
        QStringLiteral(" mdb-export -b raw %1 into one file, synced").arg(pictures);
    const QString size =
        QStringLiteral("%1 questions (%2)").arg(bank.questions).arg(formatBytes(bank.fileBytes));
    const double listMs = median(list);
    const double exportMs = median(exported);
    const double checkMs = median(check);
    // With a raw dump of 40 ms, a list of 70 ms gives 1.75 against the limit of 2. The export
    // takes the synced dump as its floor, because it has to bring its files to storage as well.
    table.addJudged(QStringLiteral("chengxiu-bank list --json, %1").arg(size), formatMs(listMs),
                    readText, listMs / readFloor, 2);
    table.addJudged(QStringLiteral("chengxiu-bank export, %1, synced once").arg(size),
                    formatMs(exportMs), writeText, exportMs / writeFloor, 2);
    // Stated without a limit: the raw dump decodes no picture, so it is a point of reference and
    // not a bound on this work.
    table.add(QStringLiteral("chengxiu-bank check, %1 (every picture decoded)").arg(size),
              formatMs(checkMs), readText, ratioText(checkMs / readFloor), QStringLiteral("stated"),
              QString());
}

} // namespace bench
