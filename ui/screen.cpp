/*
 * Answers with the override while it is valid, then the primary screen's size, then a fixed size.
 */
#include "screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {
QSize& override() {
    // Starts as -1 by -1, which is invalid: no override.
    static QSize s;
    return s;
}
} // namespace

void setScreenSizeOverride(const QSize& size) {
    override() = size;
}

QSize primaryScreenSize() {
    if (override().isValid())
        return override();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return QSize(1024, 768);
}

} // namespace ui
