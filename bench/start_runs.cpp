/*
 * Launches a start-up executable as a child process and turns the report lines on its standard
 * output into a StartRun. The launch time and the child's marks come from the same monotonic
 * clock, so msBetween() can subtract one from the other across the two processes.
 */
#include "start_runs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

namespace bench {

// Marks are nanoseconds, hence the division by 1e6: a launch at 5,000,000 and a mark at 12,500,000
// give 7.5 ms. A name absent from marks counts as 0, so both names must have been reported.
double StartRun::msBetween(const QString& from, const QString& to) const {
    const qint64 a = from.isEmpty() ? launched : marks.value(from);
    return double(marks.value(to) - a) / 1e6;
}

StartRun runOnce(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartRun run;
    run.launched = monotonicNs();
    process.start(program, args);
    // False also when the program could not be started or is still running after two minutes;
    // kill() ends such a child before the exception leaves.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error(("start-up run failed: " + program).toStdString());
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // Lines of other shapes are skipped, and a name reported twice keeps its last value.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "mark")
            run.marks.insert(QString::fromLatin1(words[1]), words[2].toLongLong());
        else if (words.size() == 3 && words[0] == "phase")
            run.phases.insert(QString::fromLatin1(words[1]), words[2].toDouble());
        else if (words.size() == 4 && words[0] == "read") {
            run.rchar.insert(QString::fromLatin1(words[1]), words[2].toLongLong());
            run.readBytes.insert(QString::fromLatin1(words[1]), words[3].toLongLong());
        } else if (words.size() == 2 && words[0] == "peak")
            run.peak = words[1].toLongLong();
        else if (words.size() == 3 && words[0] == "resident" && words[1] == "RssAnon")
            run.residentAnon = words[2].toLongLong();
        else if (words.size() == 3 && words[0] == "resident" && words[1] == "RssFile")
            run.residentFile = words[2].toLongLong();
    }
    // A run that stops once its window is made reports "window" but not "shown", so either mark is
    // enough.
    if (!run.marks.contains(QStringLiteral("shown")) &&
        !run.marks.contains(QStringLiteral("window")))
        throw std::runtime_error(("start-up run reported nothing: " + program).toStdString());
    return run;
}

} // namespace bench
