// chengxiu-bench-bare: a Qt program that shows an empty 1024 x 768 window,
// reports when its first paint is done, and ends.

#include "start_report.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    bench::reportMark("main");
    QApplication app(argc, argv);
    bench::reportMark("application");
    QWidget window;
    window.resize(1024, 768);
    bench::reportMark("window");
    bench::FirstPaintWatcher watcher(&window, [] {
        bench::reportMark("shown");
        bench::reportPeak();
        QApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
