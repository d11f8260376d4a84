/*
 * Draws a percentage on one terminal line by returning to its start and writing over it. The
 * constructor decides once whether anything is shown, show() redraws when the percentage changes,
 * and the destructor blanks the line.
 */
#include "progress_line.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace bank {

namespace {

bool errorOutputIsTerminal() {
#ifdef Q_OS_WIN
    DWORD mode = 0;
    // The call fails for a pipe or a file, so success alone shows that the handle is a console;
    // the mode is not used.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

void writeToTerminal(const QString& text) {
#ifdef Q_OS_WIN
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), reinterpret_cast<const wchar_t*>(text.utf16()),
                  DWORD(text.size()), &written, nullptr);
#else
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
#endif
}

// Columns on the terminal: Chinese characters take two.
int columnsOf(const QString& text) {
    int columns = 0;
    // For example "画题：5" counts 2 + 2 + 2 + 1 = 7, the full-width colon included.
    for (const QChar c : text)
        columns += c.unicode() >= 0x1100 ? 2 : 1;
    return columns;
}

} // namespace

ProgressLine::ProgressLine(const QString& label, int total)
    : label_(label), total_(total), active_(total >= kMinimumTotal && errorOutputIsTerminal()) {}

ProgressLine::~ProgressLine() {
    // A width of 0 means nothing was drawn, so there is nothing to blank.
    if (active_ && shownWidth_ > 0)
        writeToTerminal(QLatin1Char('\r') + QString(shownWidth_, QLatin1Char(' ')) +
                        QLatin1Char('\r'));
}

void ProgressLine::show(int done) {
    if (!active_)
        return;
    // In 32 bits the product would overflow from done = 21474837 on. An active line has a total of
    // at least 200, so the division is never by zero.
    const int percent = int(qint64(done) * 100 / total_);
    // With a total of 10000 the line is redrawn about every 100 steps. The initial -1 lets 0%
    // through.
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    const QString text =
        QStringLiteral("%1：%2/%3（%4%）").arg(label_).arg(done).arg(total_).arg(percent);
    // Keeps the widest text so far, so the destructor blanks enough columns.
    shownWidth_ = qMax(shownWidth_, columnsOf(text));
    writeToTerminal(QLatin1Char('\r') + text);
}

} // namespace bank
