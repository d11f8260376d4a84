/*
 * Provides the clock, the medians, the timed file reads and the result table that the benchmarks
 * share. Work is timed through medianMs() or by the difference of two monotonicNs() calls. The two
 * file readers differ in where the bytes land, one reused block or fresh pages, and so give two
 * different floors. Rows gather in a ResultTable as finished strings, and print() lays them out at
 * the end.
 */
#include "bench_measure.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

// The starting point is arbitrary, so only differences mean something. Setting the wall clock does
// not make it jump.
qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Takes its own copy, as it sorts. An even count gives the mean of the middle two: 3, 1, 2, 10
// gives 2.5. An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double medianMs(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const qint64 start = monotonicNs();
        work();
        times.push_back(double(monotonicNs() - start) / 1e6);
    }
    return median(times);
}

// Gives -1 when the file or the line is missing. The kernel states the value in KiB: "VmHWM: 5120
// kB" becomes 5242880.
qint64 peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

qint64 readSequentially(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Kept between calls, so after the first one its pages are in place and a read costs little
    // beyond the copying. The shared block also means that two threads must not call this at once.
    static std::vector<char> block(1 << 20);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        // The end of the file and an error both stop the loop, so a failed read shows as a total
        // below the file's size, which callers can compare.
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

qint64 readIntoNewMemory(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    ::fstat(fd, &st);
    const size_t size = size_t(st.st_size);
    // Straight from the kernel, so that no earlier free() hands back pages
    // that are already in place.
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    qint64 total = 0;
    // mmap refuses a length of 0, so an empty file takes this way round and gives 0.
    if (memory != MAP_FAILED) {
        char* at = static_cast<char*>(memory);
        // Bounded by the size taken at the start: a file that grows cannot run past the mapping,
        // and one that shrinks ends the loop with a read of 0.
        while (size_t(total) < size) {
            const ssize_t n =
                ::read(fd, at + total, std::min<size_t>(1 << 20, size - size_t(total)));
            if (n <= 0)
                break;
            total += n;
        }
        ::munmap(memory, size);
    }
    ::close(fd);
    return total;
}

void warmPageCache(const QString& path) {
    readSequentially(path);
}

QString ratioText(double ratio) {
    return QStringLiteral("%1 x").arg(ratio, 0, 'f', 2);
}

void ResultTable::addJudged(const QString& figure, const QString& measured, const QString& floor,
                            double ratio, double atMost) {
    // The verdict uses the unrounded ratio, so 1.503 against 1.5 prints "1.50 x" and still says
    // "no".
    add(figure, measured, floor, ratioText(ratio), QStringLiteral("<= %1 x").arg(atMost),
        ratio <= atMost ? QStringLiteral("yes") : QStringLiteral("no"));
}

// Precision follows the size: 0.25 gives "250.0 µs", 12.3 gives "12.30 ms" and 250.4 gives "250
// ms".
QString formatMs(double ms) {
    if (ms < 1)
        return QStringLiteral("%1 µs").arg(ms * 1000, 0, 'f', 1);
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 2 : 0);
}

QString formatBytes(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

void ResultTable::add(const QString& figure, const QString& measured, const QString& floor,
                      const QString& ratio, const QString& target, const QString& met) {
    rows_.push_back({figure, measured, floor, ratio, target, met});
}

// The headings are measured along with the rows, so each column is as wide as its longest cell.
// Rows come in through add(), which stores six strings each; the fixed 6 here relies on that.
void ResultTable::print() const {
    std::vector<QStringList> all;
    all.push_back({QStringLiteral("figure"), QStringLiteral("measured"), QStringLiteral("floor"),
                   QStringLiteral("ratio"), QStringLiteral("target"), QStringLiteral("met?")});
    all.insert(all.end(), rows_.begin(), rows_.end());
    std::vector<int> widths(6, 0);
    for (const QStringList& row : all)
        for (int i = 0; i < 6; ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], int(row[i].size()));
    auto line = [&](const QStringList& row) {
        QString text = QStringLiteral("|");
        for (int i = 0; i < 6; ++i)
            text +=
                QLatin1Char(' ') + row[i].leftJustified(widths[size_t(i)]) + QStringLiteral(" |");
        say(text);
    };
    line(all.front());
    QStringList rule;
    for (int w : widths)
        rule << QString(w, QLatin1Char('-'));
    line(rule);
    for (size_t i = 1; i < all.size(); ++i)
        line(all[i]);
}

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed so that progress lines show before a long measurement, even when stdout is a pipe.
    std::fflush(stdout);
}

} // namespace bench
