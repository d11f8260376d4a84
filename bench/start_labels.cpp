// chengxiu-bench-labels: a Qt program that shows a 1024 x 768 window with
// the texts of the main window's labels, each where it is designed, in its
// face, character height and colour (the Kai and Ming fonts standing in for
// 楷体_GB2312 and 宋体 as in the program), reports when its first paint is
// done, and ends. It links Qt alone: the texts and faces come from the
// design's plain-data headers.

#include "start_report.h"

#include "test_main/designed_labels.h"
#include "ui/font_faces.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char* argv[]) {
    bench::reportMark("main");
    QApplication app(argc, argv);
    bench::reportMark("application");
    ui::insertFaceSubstitutes();
    QWidget window;
    window.resize(1024, 768);
    for (const design::LabelDesign& design : design::kLabels) {
        auto* label = new QLabel(QString::fromUtf8(design.text), &window);
        QFont font(QString::fromUtf8(design.face));
        font.setPixelSize(design.height);
        font.setBold(design.bold);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(design.colour));
        label->setPalette(palette);
        label->move(design.bounds.topLeft());
        label->adjustSize(); // measures the text in its font
    }
    bench::reportMark("window");
    bench::FirstPaintWatcher watcher(&window, [] {
        bench::reportMark("shown");
        bench::reportPeak();
        QApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
