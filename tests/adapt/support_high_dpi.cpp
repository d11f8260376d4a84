/*
 * Tests that the layout is computed in logical pixels on a screen with a device pixel ratio of 2.
 * runHighDpiTest writes the screen configuration to a temporary file, points Qt's offscreen
 * platform at it and runs the TestHighDpi slots. The environment and the file must be ready before
 * QApplication is constructed, because the platform is loaded there.
 */
#include "support_high_dpi.h"

#include "screen.h"
#include "support_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

void TestHighDpi::init() {
    ui::setScreenSizeOverride(QSize());
}

void TestHighDpi::screenIsLogical() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    // At ratio 2 this logical size stands for 2560 by 1600 device pixels.
    QCOMPARE(ui::primaryScreenSize(), QSize(1280, 800));
}

void TestHighDpi::layoutFillsTheLogicalScreen() {
    DesignedWindow window([](DesignedWindow* w) {
        addControl(w, QStringLiteral("cell"), 96, 628, 126, 647);
        auto* button = new QPushButton(QStringLiteral("顺序练习"), w);
        button->setObjectName(QStringLiteral("button"));
        button->setFont(pixelFont(16));
        button->setGeometry(8, 530, 76, 27);
    });
    QVERIFY(window.Adjusted);
    // 1280 / 1.25 is 1024 and 800 / (25/24) is 768, the size at which both scales would be 1.
    QCOMPARE(window.HorzScale, 1.25);
    QCOMPARE(window.VertScale, 25.0 / 24.0);
    QCOMPARE(window.geometry(), QRect(-5, -4, 1290, 777));
    // The left edge is 96 * 1.25 = 120 and the top 628 * 25/24 = 654.17, giving 654. The width 126
    // - 96 = 30 becomes 37.5, rounded to 38; the height 19 becomes 19.79, rounded to 20.
    QCOMPARE(window.control(QStringLiteral("cell"))->geometry(), QRect(120, 654, 38, 20));
    QWidget* button = window.control(QStringLiteral("button"));
    QCOMPARE(button->geometry(), QRect(10, 552, 95, 28));
    QCOMPARE(button->font().pixelSize(), 17); // 12 pt -> 13 pt
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatio(), 2.0);
    QCOMPARE(button->geometry(), QRect(10, 552, 95, 28)); // still logical pixels
}

int runHighDpiTest(int argc, char* argv[], const char* screenConfig) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString configPath = dir.filePath(QStringLiteral("screen.json"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(screenConfig) < 0)
        return 1;
    // Closing flushes the text to disk before Qt reads it.
    config.close();
    // Values inherited from the caller's environment could change the ratio or the logical size
    // the tests expect.
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
          "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        qunsetenv(name);
    // The platform's options are separated by ':', which a Windows path
    // (C:\...) holds too: the file is named from its own folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    QApplication app(argc, argv);
    // Also lets the temporary folder be removed at the end, which Windows refuses for a current
    // directory.
    QDir::setCurrent(previous);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}
