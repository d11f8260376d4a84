#pragma once

#include <QObject>

// Runs the high-DPI checks on an offscreen screen given by a platform
// configuration (JSON) whose logical size is 1280 x 800 at two device pixels
// per logical pixel. Sets up the platform, the application and the test.
int runHighDpiTest(int argc, char* argv[], const char* screenConfig);

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void init();
    void screenIsLogical();
    void layoutFillsTheLogicalScreen();
};
