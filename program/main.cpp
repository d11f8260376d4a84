#include "test_main/test_main.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/program_icon.h"
#include "ui/qt_compat.h"
#include "ui/qt_texts.h"

#include <QApplication>

// The layout is given in logical pixels and fonts by their pixel height, so
// no scaling to the system's text size applies; only the window's own
// adaptation to the screen rescales it.
int main(int argc, char* argv[]) {
    ui::prepareHighDpiScaling();
    QApplication app(argc, argv);
    ui::installChineseQtTexts();
    QApplication::setWindowIcon(ui::programIcon());
    ui::installFontSubstitutes();

    MainWindowPtr window = CreateMainWindow();
    if (ui::terminationRequested())
        return 0;

    window->showMaximized();
    return app.exec();
}
