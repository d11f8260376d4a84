#include "application.h"
#include "test_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Form_main is set inside the constructor, before any control is made.
    TForm_main* window = new TForm_main();
    if (ui::terminationRequested()) {
        delete window;
        return 0;
    }
    window->showMaximized();
    const int rc = app.exec();
    delete window;
    return rc;
}
