// chengxiu-bench: measures the program's figures against floors measured in
// the same run and prints them as a table.
//   chengxiu-bench [--cache DIR] [--quick]
//                  [--only query|switch|save|startup|render|parse|tool]

#include "bench_figures.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <exception>

namespace {

// Gives the trimmed text after the first colon of the first line that starts with `key`, or an
// empty string when the file or the line is missing. A line without a colon comes back whole,
// since indexOf() then gives -1 and mid() starts at 0.
QString firstLineWith(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Read whole, because files under /proc report a size of 0 and a loop on atEnd() would stop at
    // once.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return QString();
}

// The load averages of the last 1, 5 and 15 minutes.
QString loadAverages() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The file goes on after the averages, so "0.52 0.41 0.30 1/345 6789" is cut to "0.52, 0.41,
    // 0.30".
    return QString::fromLatin1(file.readAll())
        .split(QLatin1Char(' '))
        .mid(0, 3)
        .join(QStringLiteral(", "));
}

void describeMachine() {
    // The value looks like "16384000 kB". Its first word counts KiB, so dividing by 1024 twice
    // gives GiB, here 15.6. Without the line it comes out as 0.0.
    const QString memory = firstLineWith(QStringLiteral("/proc/meminfo"), "MemTotal");
    bench::say(
        QStringLiteral("machine: %1 CPUs, %2, %3 GiB RAM, Qt %4; load %5")
            .arg(QThread::idealThreadCount())
            .arg(firstLineWith(QStringLiteral("/proc/cpuinfo"), "model name"))
            .arg(double(memory.split(' ').value(0).toLongLong()) / (1024.0 * 1024.0), 0, 'f', 1)
            .arg(QString::fromLatin1(qVersion()), loadAverages()));
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutes();
    const QStringList args = app.arguments();
    QString cache = QStringLiteral(CHENGXIU_BENCH_CACHE);
    // An option given as the last argument has no value and leaves the default in place; -1 for an
    // absent option fails the first test. `--only` below works the same way.
    const int cacheAt = int(args.indexOf(QStringLiteral("--cache")));
    if (cacheAt > 0 && cacheAt + 1 < args.size())
        cache = args.at(cacheAt + 1);
    const bool quick = args.contains(QStringLiteral("--quick"));
    QString only;
    const int onlyAt = int(args.indexOf(QStringLiteral("--only")));
    if (onlyAt > 0 && onlyAt + 1 < args.size())
        only = args.at(onlyAt + 1);
    // Without `--only`, each measurement is wanted.
    auto wanted = [&only](const char* name) {
        return only.isEmpty() || only == QLatin1String(name);
    };
    // Odd counts make the median a time that was really measured, not the mean of two.
    const int repeats = quick ? 3 : 9;

    try {
        describeMachine();
        // Collects the rows of the whole run; each normal way out prints it once.
        bench::ResultTable table;
        std::vector<bench::BenchBank> banks;
        // Rendering and parsing need none of the banks.
        const bool withoutBanks = only == QLatin1String("render") || only == QLatin1String("parse");
        // Keep the sizes ascending and the 1000 bank in the middle: the code below takes front()
        // as the smallest, back() as the largest and banks[1] for start-up, and measureQueryOpen
        // compares the first with the last.
        for (int questions : {100, 1000, 5000}) {
            if (withoutBanks)
                break;
            bench::say(QStringLiteral("bank of %1 questions ...").arg(questions));
            banks.push_back(bench::cachedBank(cache, questions));
            bench::say(QStringLiteral("  %1 file, %2 of pictures (%3 KiB a picture on average)")
                           .arg(bench::formatBytes(banks.back().fileBytes),
                                bench::formatBytes(banks.back().pictureBytes))
                           .arg(double(banks.back().pictureBytes) / questions / 1024.0, 0, 'f', 1));
        }
        if (wanted("query")) {
            bench::say(QStringLiteral("query open ..."));
            bench::measureQueryOpen(banks, repeats, table);
        }
        if (wanted("tool")) {
            bench::say(QStringLiteral("chengxiu-bank list, export, check ..."));
            bench::measureTool(banks.back(), cache, quick ? 1 : 3, table);
        }
        // Leaves here because the steps below, beginning with the scratch copy, are of no use to a
        // tool run.
        if (only == QLatin1String("tool")) {
            bench::say(QString());
            table.print();
            return 0;
        }
        if (wanted("render")) {
            bench::say(QStringLiteral("render ..."));
            bench::measureRender(cache, 1000, quick ? 1 : 3, table);
        }
        if (wanted("parse")) {
            bench::say(QStringLiteral("parse ..."));
            bench::measureParse(500, quick ? 5 : 21, table);
        }
        // `banks` is empty in this case, so the run has to end before banks.front() below.
        if (withoutBanks) {
            bench::say(QString());
            table.print();
            return 0;
        }
        // The switch and save runs work on this copy, so the cached bank stays as it was for later
        // runs.
        const bench::BenchBank scratch =
            bench::copiedBank(banks.front(), QDir(cache).filePath(QStringLiteral("scratch")));
        if (wanted("switch")) {
            bench::say(QStringLiteral("question switch ..."));
            bench::measureQuestionSwitch(scratch, quick ? 2 : 6, table);
        }
        if (wanted("save")) {
            bench::say(QStringLiteral("progress save ..."));
            bench::measureProgressSave(scratch, quick ? 5 : 21, table);
            bench::measureIndexedSave(cache, quick ? 5 : 21, table);
        }
        if (wanted("startup")) {
            bench::say(QStringLiteral("start-up ..."));
            // The bank of 1000 questions, while the reads are measured on all three.
            bench::measureStartUp(banks[1], QCoreApplication::applicationDirPath(), quick ? 3 : 9,
                                  table);
            bench::measureStartUpReads(banks, QCoreApplication::applicationDirPath(), table);
        }
        bench::say(QString());
        table.print();
    } catch (const std::exception& e) {
        // A failure in one measurement ends the run: the rows gathered so far are not printed and
        // the exit code is 1.
        std::fprintf(stderr, "chengxiu-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
