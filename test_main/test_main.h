#pragma once

#include "controls.h"

#include "Unit_ScreenDistinguish/ScreenDistinguish.h"

#include <QString>
#include <memory>

class QEvent;
class TImage;

namespace dataset {
class Connection;
class Query;
} // namespace dataset

// The program's one main window.
class TForm_main : public TfmForm {
    Q_OBJECT
public:
    explicit TForm_main(QWidget* owner = nullptr);
    ~TForm_main() override;

    // Controls, in creation order.
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* Label13 = nullptr;
    TLabel* Label_ExerciseNum = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* AnswerCells[20] = {}; // Edit2 ... Edit21, slot k at index k - 1
    QLineEdit* NumberCells[20] = {}; // Edit22 ... Edit41
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QPushButton* BitBtn_GoTo = nullptr;
    QLineEdit* Edit_Complete = nullptr;

    dataset::Connection* ADOConnection1 = nullptr;
    dataset::Query* ADOQuery1 = nullptr;

    // Edit(n) for n = 2 ... 41, as the designer numbered them.
    QLineEdit* Edit(int n) const;

    // Event handlers.
    void FormCreate();
    void BitBtn1Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void Edit_CompleteEnter();
    void Edit_CompleteExit();
    // Returns false when the character is discarded.
    bool Edit_CompleteKeyPress(QChar& key);
    void BitBtn_GoToClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDesignedLayout();
    void ConnectHandlers();
    void AnswerClick(const QString& letter);
};

// Process-wide reference to the one main window; set before its construction begins.
extern TForm_main* Form_main;

// Frees a window made by CreateMainWindow.
struct MainWindowDeleter {
    void operator()(TForm_main* window) const;
};
using MainWindowPtr = std::unique_ptr<TForm_main, MainWindowDeleter>;

// Makes the main window with Form_main referring to it from before its
// construction begins: the storage is allocated first, Form_main is set to
// it, and only then is the window constructed in that storage. Construction
// loads the designed layout, adapts it to the screen and runs FormCreate.
MainWindowPtr CreateMainWindow();
