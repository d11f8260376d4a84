#include "start_report.h"

#include "bench_measure.h"

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace bench {

void reportMark(const char* name) {
    std::printf("mark %s %lld\n", name, static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
}

void reportPeak() {
    std::printf("peak %lld\n", static_cast<long long>(peakResidentBytes()));
    // The resident size now, split into private memory and mapped files
    // (libraries, fonts), to tell where a difference lies.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("RssAnon:") || line.startsWith("RssFile:"))
                std::printf("resident %s %lld\n", line.left(7).constData(),
                            line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024);
        }
    }
    std::fflush(stdout);
}

void reportPhase(const char* name, double ms) {
    std::printf("phase %s %.4f\n", name, ms);
    std::fflush(stdout);
}

FirstPaintWatcher::FirstPaintWatcher(QWidget* window, std::function<void()> shown)
    : QObject(window), shown_(std::move(shown)) {
    window->installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint && !seen_) {
        seen_ = true;
        // Runs once the paint under way has been done and flushed.
        QTimer::singleShot(0, this, [this] { shown_(); });
    }
    return false;
}

} // namespace bench
