/*
 * Keeps the process-wide termination flag and turns exceptions from handlers into error boxes.
 */
#include "application.h"

#include "dialogs.h"

#include <QString>

namespace ui {

namespace {
bool terminated = false;
}

void requestTermination() {
    terminated = true;
}
bool terminationRequested() {
    return terminated;
}
void resetTermination() {
    terminated = false;
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        showStandardErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        // A thrown object not derived from std::exception carries no text to show, so a fixed
        // message stands in.
        showStandardErrorBox(QStringLiteral("未知错误。"));
    }
}

} // namespace ui
