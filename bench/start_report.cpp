#include "start_report.h"

#include "bench_measure.h"

#include <QEvent>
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
