#pragma once

// Clocks, medians, peak memory and the result table of the benchmarks.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds; the same clock in every process.
qint64 monotonicNs();

// Milliseconds one call of `work` takes, as the median of `repeats` calls.
double medianMs(int repeats, const std::function<void()>& work);
double median(std::vector<double> values);

// Peak resident size of this process (VmHWM), in bytes.
qint64 peakResidentBytes();

// Pages of a file dropped from no cache: reads it once so that later reads
// come from the page cache.
void warmPageCache(const QString& path);
// Reads a whole file sequentially in 1 MiB blocks through one reused block;
// returns the bytes read.
qint64 readSequentially(const QString& path);
// Reads a whole file sequentially in 1 MiB blocks into new memory of the
// file's size (fresh pages, as a program keeping the bytes gets them), then
// frees it; returns the bytes read.
qint64 readIntoNewMemory(const QString& path);

QString formatMs(double ms);
QString ratioText(double ratio); // "1.23 x"
QString formatBytes(qint64 bytes);

class ResultTable {
public:
    // `met` is empty for a figure that only states its value.
    void add(const QString& figure, const QString& measured, const QString& floor,
             const QString& ratio, const QString& target, const QString& met);
    // A figure judged by its ratio to the floor: "<= atMost x", met or not.
    void addJudged(const QString& figure, const QString& measured, const QString& floor,
                   double ratio, double atMost);
    void print() const;

private:
    std::vector<QStringList> rows_;
};

// Prints a line on stdout at once.
void say(const QString& line);

} // namespace bench
