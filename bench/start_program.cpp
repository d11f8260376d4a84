// chengxiu-bench-start FOLDER [--phases | --no-bank]: starts the program as its entry
// does, on the bank in FOLDER and a 1024 x 768 screen, reports when the
// window's first paint is done and the peak memory then, and ends; and the
// bytes read so far just before the window is made and once it is. With
// --phases it then times the bank steps of start-up again, one by one.

#include "bench_measure.h"
#include "start_report.h"

#include "database/dataset/dataset.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_schema.h"
#include "test_main/bank_operations.h"
#include "test_main/test_main.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/qt_compat.h"
#include "ui/screen.h"

#include <QApplication>
#include <cstdio>

namespace {

void timeBankSteps(TForm_main& form) {
    const QString bankFile = questionbank::bankFileIn(ProgramFolder());
    const QString password = DatabasePassword();
    const int repeats = 5;
    bench::reportPhase("connect", bench::medianMs(repeats, [&] {
                           dataset::Connection c;
                           questionbank::connectBank(c, bankFile, password);
                       }));
    dataset::Connection c;
    questionbank::connectBank(c, bankFile, password);
    auto openQuery = [&c](const QString& select) {
        dataset::Query q;
        q.setConnection(&c);
        q.setSql(select);
        q.open();
        q.first();
    };
    bench::reportPhase("question-query", bench::medianMs(repeats, [&] {
                           openQuery(questionbank::questionTable().selectText);
                       }));
    bench::reportPhase("version-query", bench::medianMs(repeats, [&] {
                           openQuery(questionbank::versionTable().selectText);
                       }));
    bench::reportPhase("progress-query", bench::medianMs(repeats, [&] {
                           openQuery(questionbank::progressTable().selectText);
                       }));
    bench::reportPhase("window-repaint", bench::medianMs(repeats, [&] { form.repaint(); }));
}

} // namespace

int main(int argc, char* argv[]) {
    bench::reportMark("main");
    ui::prepareHighDpiScaling(); // as the program does
    QApplication app(argc, argv);
    bench::reportMark("application");
    ui::installFontSubstitutes();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: chengxiu-bench-start FOLDER [--phases]\n");
        return 2;
    }
    ui::setScreenSizeOverride(QSize(1024, 768));
    SetProgramFolderOverride(args.at(1));
    bench::reportMark("fonts");
    bench::reportReads("fonts");

    // --no-bank: the layout and its adaptation alone; start-up stops at the
    // missing bank, whose box is only counted.
    if (args.contains(QStringLiteral("--no-bank"))) {
        ui::setMessageBoxHook([](const ui::MessageBoxRecord&) {});
        MainWindowPtr bare = CreateMainWindow();
        bench::reportMark("window");
        bench::reportReads("window");
        return ui::terminationRequested() ? 0 : 1;
    }

    MainWindowPtr window = CreateMainWindow();
    if (ui::terminationRequested()) {
        std::fprintf(stderr, "the program ended during start-up\n");
        return 1;
    }
    bench::reportMark("window");
    bench::reportReads("window");
    const bool phases = args.contains(QStringLiteral("--phases"));
    TForm_main* form = window.get();
    bench::FirstPaintWatcher watcher(form, [form, phases] {
        bench::reportMark("shown");
        bench::reportPeak();
        if (phases)
            timeBankSteps(*form);
        QApplication::quit();
    });
    window->showMaximized();
    return app.exec();
}
