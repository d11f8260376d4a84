/*
 * Builds, wires and destroys the main window. CreateMainWindow allocates the storage and
 * constructs the window in it; the constructor then loads the layout, connects the handlers and
 * runs FormCreate, which connects the question bank, sets the controls to their starting state and
 * opens the question query. FormCreate and the click handlers run inside ui::runGuarded.
 */
#include "test_main.h"
#include "control_states.h"

#include "bank_operations.h"
#include "keyboard.h"
#include "quiz_state.h"

#include "database/dataset/dataset.h"
#include "generated/program_version.h"
#include "ui/application.h"

#include <QColor>
#include <QPalette>
#include <new>

TForm_main* Form_main = nullptr;

TForm_main::TForm_main(QWidget* owner) : TfmForm(owner) {
    // The program entry has already pointed Form_main at this storage; taking
    // it from `this` here keeps every use during construction well defined.
    Form_main = this;

    LoadDesignedLayout();
    Create();
    ConnectHandlers();
    ui::runGuarded([this] { FormCreate(); });
}

TForm_main::~TForm_main() {
    // The question query uses the connection: it goes first.
    delete ADOQuery1;
    ADOQuery1 = nullptr;
    delete ADOConnection1;
    ADOConnection1 = nullptr;
    if (Form_main == this)
        Form_main = nullptr;
}

// Edit(2) is AnswerCells[0], Edit(21) is AnswerCells[19] and Edit(22) is NumberCells[0]. Other
// numbers give null, also 1, since Edit1 is a member of its own.
QLineEdit* TForm_main::Edit(int n) const {
    if (n >= 2 && n <= 21)
        return AnswerCells[n - 2];
    if (n >= 22 && n <= 41)
        return NumberCells[n - 22];
    return nullptr;
}

void TForm_main::ConnectHandlers() {
    const std::pair<QPushButton*, void (TForm_main::*)()> clicks[] = {
        {BitBtn1, &TForm_main::BitBtn1Click},         {BitBtn2, &TForm_main::BitBtn2Click},
        {BitBtn3, &TForm_main::BitBtn3Click},         {BitBtn5, &TForm_main::BitBtn5Click},
        {BitBtn6, &TForm_main::BitBtn6Click},         {BitBtn7, &TForm_main::BitBtn7Click},
        {BitBtn8, &TForm_main::BitBtn8Click},         {BitBtn9, &TForm_main::BitBtn9Click},
        {BitBtn10, &TForm_main::BitBtn10Click},       {BitBtn11, &TForm_main::BitBtn11Click},
        {BitBtn_GoTo, &TForm_main::BitBtn_GoToClick},
    };
    for (const auto& [button, handler] : clicks) {
        // The init-capture copies the handler into a real variable, because C++17 does not let a
        // lambda capture a structured binding by its plain name.
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            ui::runGuarded([this, handler] { (this->*handler)(); });
        });
    }
    Edit_Complete->installEventFilter(this);
    // Finds the buttons through findChildren, so they must already be children of the window.
    InstallKeyboard(*this);
}

void TForm_main::FormCreate() {
    ProgramVersion = QString::fromLatin1(kProgramVersion);

    ConnectQuestionBank(*this);
    // Termination requested while connecting skips the remaining setup, including the query that
    // needs the connection.
    if (ui::terminationRequested())
        return;

    QPalette palette = Form_main->palette();
    palette.setColor(QPalette::Window, QColor(33, 134, 231));
    Form_main->setPalette(palette);

    Label9->setText(QString());
    Label10->setText(QString());

    InitQuizState();
    PrepareAnswerCard(*this);

    Label3->hide();
    Label4->hide();
    Edit1->hide();

    DisableThenHide({BitBtn8, BitBtn9, BitBtn10, BitBtn11});

    DisableThenHide({BitBtn_GoTo, Edit_Complete, Label_ExerciseNum});

    Form_main->setWindowTitle(Form_main->windowTitle() + ProgramVersion + QStringLiteral("版"));
    Label12->setText(QStringLiteral("程序版本: ") + ProgramVersion);

    OpenQuestionQuery(*this, true);
    ShowBankVersion(*this);
    ReadPracticeProgress(*this);
}

void MainWindowDeleter::operator()(TForm_main* window) const {
    if (!window)
        return;
    // Placement new has no matching delete expression, so the destructor is called by hand and the
    // raw storage freed after it.
    window->~TForm_main();
    ::operator delete(static_cast<void*>(window));
}

MainWindowPtr CreateMainWindow() {
    // If this allocation throws, Form_main has not been touched yet.
    void* storage = ::operator new(sizeof(TForm_main));
    Form_main = static_cast<TForm_main*>(storage);
    try {
        auto* window = new (storage) TForm_main();
        Form_main = window;
        return MainWindowPtr(window);
    } catch (...) {
        // When a constructor throws, the window's own destructor does not run, so Form_main must
        // be reset here; only the raw storage is left to free.
        Form_main = nullptr;
        ::operator delete(storage);
        throw;
    }
}
