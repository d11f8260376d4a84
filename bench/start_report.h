#pragma once

// What the start-up executables report to the driver on stdout: "mark NAME
// NS" lines (CLOCK_MONOTONIC), "peak BYTES", "phase NAME MS" and "read NAME
// RCHAR READ_BYTES" (the process's I/O counters so far).

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace bench {

void reportMark(const char* name);
void reportPeak();
void reportPhase(const char* name, double ms);
void reportReads(const char* name);

// Calls `shown` once the window's first paint has been done.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> shown_;
    bool seen_ = false;
};

} // namespace bench
