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

// rchar counts the bytes that read() and pread() returned to the process,
// from the page cache or not; read_bytes only those fetched from storage.
void reportReads(const char* name) {
    qint64 rchar = -1;
    qint64 readBytes = -1;
    QFile io(QStringLiteral("/proc/self/io"));
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2 && words[0] == "rchar:")
                rchar = words[1].toLongLong();
            else if (words.size() == 2 && words[0] == "read_bytes:")
                readBytes = words[1].toLongLong();
        }
    }
    std::printf("read %s %lld %lld\n", name, static_cast<long long>(rchar),
                static_cast<long long>(readBytes));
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
