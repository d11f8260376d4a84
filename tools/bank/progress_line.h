#pragma once

#include <QString>

namespace bank {

// "正在画题：120/10000" on one line of the terminal, rewritten as the work
// goes on and cleared at the end. Shown only when the error output is a
// terminal (a console on Windows) and there is enough work to wait for;
// into a pipe or a file nothing is written.
class ProgressLine {
public:
    ProgressLine(const QString& label, int total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(int done);

    // Less work than this finishes before anyone waits for it.
    static constexpr int kMinimumTotal = 200;

private:
    QString label_;
    int total_ = 0;
    bool active_ = false;
    int shownPercent_ = -1;
    int shownWidth_ = 0;
};

} // namespace bank
