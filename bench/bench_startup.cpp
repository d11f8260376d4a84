/*
 * Starts separate programs again and again and compares how long the real one takes to show its
 * window, and how much memory it holds, with a bare Qt window and with a window of plain labels.
 * Each run yields a StartRun of named marks and memory figures; medians over the runs become the
 * table's rows. The totals are judged first, then split into the stretches between marks. The
 * database part of the window's making comes from one extra run that reports its phases, and a run
 * series without a bank gives the layout part by itself.
 */
#include "bench_figures.h"
#include "start_runs.h"

#include <QDir>

namespace bench {

void measureStartUp(const BenchBank& bank, const QString& programDir, int runs,
                    ResultTable& table) {
    const QString bare = QDir(programDir).filePath(QStringLiteral("chengxiu-bench-bare"));
    const QString labels = QDir(programDir).filePath(QStringLiteral("chengxiu-bench-labels"));
    const QString start = QDir(programDir).filePath(QStringLiteral("chengxiu-bench-start"));
    warmPageCache(bank.path);
    // One of each first, so that libraries and fonts are in the page cache.
    runOnce(bare, {});
    runOnce(labels, {});
    runOnce(start, {bank.folder});

    std::vector<StartRun> bareRuns;
    std::vector<StartRun> labelRuns;
    std::vector<StartRun> programRuns;
    // The three programs take turns, so a change in the machine's load falls on all of them and
    // not on one side of the ratios.
    for (int i = 0; i < runs; ++i) {
        bareRuns.push_back(runOnce(bare, {}));
        labelRuns.push_back(runOnce(labels, {}));
        programRuns.push_back(runOnce(start, {bank.folder}));
    }
    // A single run, kept out of programRuns, so its phase times are one sample while the stretches
    // they are set against are medians.
    const StartRun phases = runOnce(start, {bank.folder, QStringLiteral("--phases")});
    // A sibling of the bank's folder, made here because the program is given it as its folder in
    // the runs without a bank.
    const QString empty = QDir(bank.folder).filePath(QStringLiteral("../no-bank/"));
    QDir().mkpath(empty);
    std::vector<StartRun> layoutRuns;
    for (int i = 0; i < runs; ++i)
        layoutRuns.push_back(runOnce(start, {empty, QStringLiteral("--no-bank")}));

    // Makes a function that measures one stretch of a run, for medianOf to apply to each run. The
    // inner lambda keeps bare pointers, which is sound for string literals, as they live as long
    // as the program; don't pass it the data of a temporary.
    auto span = [](const char* from, const char* to) {
        return [from, to](const StartRun& r) {
            return r.msBetween(QString::fromLatin1(from), QString::fromLatin1(to));
        };
    };
    const double program = medianOf(programRuns, span("", "shown"));
    const double floor = medianOf(bareRuns, span("", "shown"));
    // The judgement uses the unrounded times, while the cell shows two decimals: 180 ms over a
    // floor of 100 ms reads 1.80 x and passes, and 200.1 ms reads 2.00 x yet fails.
    table.add(
        QStringLiteral("start-up to window shown, %1 questions").arg(bank.questions),
        formatMs(program), formatMs(floor) + QStringLiteral(" bare Qt"),
        QStringLiteral("%1 x (+%2)").arg(program / floor, 0, 'f', 2).arg(formatMs(program - floor)),
        QStringLiteral("<= 2 x"),
        program <= 2 * floor ? QStringLiteral("yes") : QStringLiteral("no"));
    // The honest floor: a window that shows the same texts in the same fonts.
    const double textFloor = medianOf(labelRuns, span("", "shown"));
    table.add(QStringLiteral("start-up to window shown, %1 questions, against the labels' texts")
                  .arg(bank.questions),
              formatMs(program), formatMs(textFloor) + QStringLiteral(" labels"),
              QStringLiteral("%1 x (+%2)")
                  .arg(program / textFloor, 0, 'f', 2)
                  .arg(formatMs(program - textFloor)),
              QStringLiteral("<= 1.5 x"),
              program <= 1.5 * textFloor ? QStringLiteral("yes") : QStringLiteral("no"));

    // A negative bareMs means there is nothing to compare with and leaves the cell blank; a
    // measured 0 is still printed. These rows explain the totals and carry no verdict.
    auto row = [&table](const QString& name, double ms, double bareMs = -1) {
        table.add(name, formatMs(ms), bareMs >= 0 ? formatMs(bareMs) : QString(), QString(),
                  QString(), QString());
    };
    // Each stretch has its own median, which may come from a different run than its neighbour's,
    // so the rows need not add up exactly to the total above.
    row(QStringLiteral("  launch to main()"), medianOf(programRuns, span("", "main")),
        medianOf(bareRuns, span("", "main")));
    row(QStringLiteral("  QApplication"), medianOf(programRuns, span("main", "application")),
        medianOf(bareRuns, span("main", "application")));
    row(QStringLiteral("  font substitutes"), medianOf(programRuns, span("application", "fonts")));
    const double window = medianOf(programRuns, span("fonts", "window"));
    // The bare program reports no "fonts" mark, so its stretch starts at "application", the last
    // mark before its window is made.
    row(QStringLiteral("  window made (layout + FormCreate)"), window,
        medianOf(bareRuns, span("application", "window")));
    const double connect = phases.phases.value(QStringLiteral("connect"));
    const double query = phases.phases.value(QStringLiteral("question-query"));
    const double small = phases.phases.value(QStringLiteral("version-query")) +
                         phases.phases.value(QStringLiteral("progress-query"));
    row(QStringLiteral("    connect"), connect);
    row(QStringLiteral("    question query open"), query);
    row(QStringLiteral("    version + progress queries"), small);
    // What is left of the window's making after the database work: 80 ms less 20, 15 and 5 leaves
    // 40. The parts come from another run than the median, so the difference can fall below zero,
    // and max keeps the row at 0 then.
    row(QStringLiteral("    layout, fonts, screen adaptation (rest)"),
        std::max(0.0, window - connect - query - small));
    row(QStringLiteral("    (layout and adaptation, measured without a bank)"),
        medianOf(layoutRuns, span("fonts", "window")));
    row(QStringLiteral("  show to first paint done"),
        medianOf(programRuns, span("window", "shown")),
        medianOf(bareRuns, span("window", "shown")));
    // The labels program has no "fonts" mark either; putting in the font substitutes is counted
    // within this stretch.
    row(QStringLiteral("  labels floor: texts made and measured (after QApplication)"),
        medianOf(labelRuns, span("application", "window")));
    row(QStringLiteral("  labels floor: show to first paint done"),
        medianOf(labelRuns, span("window", "shown")));

    const double peakProgram =
        medianOf(programRuns, [](const StartRun& r) { return double(r.peak); });
    const double peakBare = medianOf(bareRuns, [](const StartRun& r) { return double(r.peak); });
    // Subtracting the bare program's peak takes out what Qt itself needs. With 90 MB against 60 MB
    // and 25 MB of pictures, the extra is 30 MB and the ratio 1.2, set against 1.3. The bank must
    // hold pictures, since their size is the divisor.
    const double extra = peakProgram - peakBare;
    const double ratio = extra / double(bank.pictureBytes);
    table.addJudged(
        QStringLiteral("peak memory after opening less bare Qt, %1 questions").arg(bank.questions),
        formatBytes(qint64(extra)), formatBytes(bank.pictureBytes) + QStringLiteral(" pictures"),
        ratio, 1.3);
    table.add(QStringLiteral("  peak program / bare Qt"), formatBytes(qint64(peakProgram)),
              formatBytes(qint64(peakBare)), QString(), QString(), QString());
    // The growth in memory is split by kind: private pages are measured against the pictures,
    // while mapped files are only reported, as fonts and libraries don't grow with the bank. Both
    // are differences of medians, not medians of paired differences.
    const double anon =
        medianOf(programRuns, [](const StartRun& r) { return double(r.residentAnon); }) -
        medianOf(bareRuns, [](const StartRun& r) { return double(r.residentAnon); });
    const double file =
        medianOf(programRuns, [](const StartRun& r) { return double(r.residentFile); }) -
        medianOf(bareRuns, [](const StartRun& r) { return double(r.residentFile); });
    table.addJudged(QStringLiteral("  of which private memory (RssAnon) less bare Qt"),
                    formatBytes(qint64(anon)),
                    formatBytes(bank.pictureBytes) + QStringLiteral(" pictures"),
                    anon / double(bank.pictureBytes), 1.1);
    table.add(QStringLiteral("  of which mapped files (RssFile: fonts, libraries) less bare Qt"),
              formatBytes(qint64(file)), QString(), QString(), QString(), QString());
}

} // namespace bench
