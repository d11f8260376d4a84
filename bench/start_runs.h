#pragma once

// Running a start-up executable as a process and reading what it reports
// (start_report.h).

#include "bench_measure.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

struct StartRun {
    qint64 launched = 0;
    QMap<QString, qint64> marks;     // CLOCK_MONOTONIC ns
    QMap<QString, double> phases;    // ms
    QMap<QString, qint64> rchar;     // bytes read so far, at a named point
    QMap<QString, qint64> readBytes; // of which fetched from storage
    qint64 peak = 0;
    qint64 residentAnon = 0;
    qint64 residentFile = 0;

    // From mark `from` (the launch when empty) to mark `to`.
    double msBetween(const QString& from, const QString& to) const;
};

// Runs `program` with `args` under the offscreen platform; throws
// std::runtime_error when it fails or reports nothing.
StartRun runOnce(const QString& program, const QStringList& args);

template <typename F> double medianOf(const std::vector<StartRun>& runs, F value) {
    std::vector<double> values;
    for (const StartRun& run : runs)
        values.push_back(value(run));
    return median(values);
}

} // namespace bench
