#pragma once

// Where Qt 5.15 and Qt 6 differ for the window; the rest of the code is
// written once for both.

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QtGlobal>

namespace ui {

// Call before the application object is made. The layout works in logical
// pixels on every screen, and a screen's scale factor is taken as it is:
// 125 % stays 1.25 rather than being rounded to 1, so that the window fills
// the same share of the screen on both Qt versions. Qt 6 does this by default.
inline void prepareHighDpiScaling() {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

// The font families installed (Qt 5 asks a database object, Qt 6 the class).
inline QStringList installedFontFamilies() {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase().families();
#else
    return QFontDatabase::families();
#endif
}

} // namespace ui
