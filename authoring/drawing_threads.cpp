/*
 * Picks the number of drawing threads: the core count within bounds, replaced by the environment
 * variable when that holds a usable number.
 */
#include "drawing_threads.h"

#include <QThread>
#include <QtGlobal>

namespace authoring {

DrawingThreads drawingThreads() {
    DrawingThreads threads;
    threads.count = qBound(1, QThread::idealThreadCount(), kMostDrawingThreads);
    const QString asked = qEnvironmentVariable("CHENGXIU_BANK_THREADS").trimmed();
    if (asked.isEmpty())
        return threads;
    bool ok = false;
    const int count = asked.toInt(&ok);
    // "8" is taken; "0", "33" and "8x" fall through to the warning, and the count from the cores
    // stands.
    if (ok && count >= 1 && count <= kMostDrawingThreads) {
        threads.count = count;
        return threads;
    }
    threads.warning = QStringLiteral("注意：环境变量 CHENGXIU_BANK_THREADS 的值“%1”不是 1 到 %2 "
                                     "之间的整数，没有用；按 CPU 的核数用 %3 个线程画题。")
                          .arg(asked)
                          .arg(kMostDrawingThreads)
                          .arg(threads.count);
    return threads;
}

} // namespace authoring
