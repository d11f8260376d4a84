#include "application.h"
#include "fonts.h"
#include "test_main.h"

#include <QApplication>
#include <QByteArray>

int main(int argc, char* argv[]) {
    // The layout is in pixels as designed; only the window's own adaptation
    // to the screen rescales it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));

    QApplication app(argc, argv);
    ui::installFontSubstitutes();

    MainWindowPtr window = CreateMainWindow();
    if (ui::terminationRequested())
        return 0;

    window->showMaximized();
    return app.exec();
}
