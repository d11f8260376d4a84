#include "test_main.h"
#include "control_states.h"

#include "application.h"
#include "dataset/dataset.h"
#include "questionbank.h"
#include "quiz_state.h"
#include "timage.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <new>

TForm_main* Form_main = nullptr;

namespace {

const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kFuchsia(255, 0, 255);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);

const char* const kKai = "楷体_GB2312";
const char* const kSong = "宋体";
const char* const kSansSerif = "MS Sans Serif";

// A designed font: face and character height in pixels.
QFont designedFont(const char* face, int pixelHeight, bool bold = false) {
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

struct LabelDesign {
    TLabel* TForm_main::*member;
    const char* name;
    QRect bounds;
    const char* text;
    const char* face;
    int height;
    QColor colour;
    bool bold;
};

struct ButtonDesign {
    QPushButton* TForm_main::*member;
    const char* name;
    QRect bounds;
    const char* text;
    const char* face;
    int height;
    QColor colour;
};

} // namespace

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

QLineEdit* TForm_main::Edit(int n) const {
    if (n >= 2 && n <= 21)
        return AnswerCells[n - 2];
    if (n >= 22 && n <= 41)
        return NumberCells[n - 22];
    return nullptr;
}

void TForm_main::LoadDesignedLayout() {
    setObjectName(QStringLiteral("Form_main"));
    setWindowTitle(QStringLiteral("澄岫"));
    // Designed outer bounds; before the window is shown it has no frame yet,
    // so its geometry is its outer bounds.
    setGeometry(-4, -4, 1032, 746);
    setWindowState(Qt::WindowMaximized);
    setFont(designedFont(kSansSerif, 11));
    setAutoFillBackground(true);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(23, 161, 754, 320);

    static const LabelDesign labels[] = {
        {&TForm_main::Label1, "Label1", {212, 16, 576, 24}, "澄岫  ", kKai, 24, kLime, false},
        {&TForm_main::Label2, "Label2", {445, 53, 96, 24}, "初级组  ", kKai, 24, kLime, false},
        {&TForm_main::Label3, "Label3", {617, 107, 70, 19}, "姓名:  ", kKai, 19, kYellow, false},
        {&TForm_main::Label4, "Label4", {832, 107, 50, 19}, "得分:", kKai, 19, kYellow, false},
        {&TForm_main::Label5, "Label5", {884, 107, 11, 19}, "", kKai, 19, kFuchsia, true},
        {&TForm_main::Label6,
         "Label6",
         {8, 6, 160, 19},
         "岚舟软件工作室  ",
         kKai,
         19,
         kYellow,
         false},
        {&TForm_main::Label7,
         "Label7",
         {832, 684, 119, 13},
         "程序编制: 林澈  ",
         kSong,
         13,
         kSilver,
         false},
        {&TForm_main::Label8,
         "Label8",
         {832, 638, 189, 13},
         "题库版本: 初级组20140921    ",
         kSong,
         13,
         kSilver,
         false},
        {&TForm_main::Label9, "Label9", {19, 163, 48, 16}, "Label9", kSong, 16, kWhite, false},
        {&TForm_main::Label10,
         "Label10",
         {404, 576, 104, 16},
         "答案是       ",
         kSong,
         16,
         kYellow,
         false},
        {&TForm_main::Label11, "Label11", {46, 593, 64, 16}, "答题卡  ", kSong, 16, kWhite, false},
        {&TForm_main::Label12,
         "Label12",
         {832, 615, 115, 13},
         "程序版本: 1.0    ",
         kSong,
         13,
         kSilver,
         false},
        {&TForm_main::Label13,
         "Label13",
         {832, 661, 163, 13},
         "题库容量: 84题          ",
         kSong,
         13,
         kSilver,
         false},
        {&TForm_main::Label_ExerciseNum,
         "Label_ExerciseNum",
         {782, 536, 39, 19},
         "题  ",
         kSong,
         19,
         kLime,
         false},
    };
    for (const LabelDesign& design : labels) {
        auto* label = new TLabel(this);
        label->setObjectName(QString::fromUtf8(design.name));
        label->setGeometry(design.bounds);
        label->setFont(designedFont(design.face, design.height, design.bold));
        setTextColour(label, QPalette::WindowText, design.colour);
        label->setText(QString::fromUtf8(design.text));
        this->*design.member = label;
    }

    static const ButtonDesign buttons[] = {
        {&TForm_main::BitBtn2, "BitBtn2", {513, 530, 76, 27}, "交    卷", kSansSerif, 16, kBlue},
        {&TForm_main::BitBtn1, "BitBtn1", {8, 530, 76, 27}, "顺序练习", kSansSerif, 16, kBlue},
        {&TForm_main::BitBtn3, "BitBtn3", {105, 530, 76, 27}, "模拟考试", kSansSerif, 16, kBlue},
        {&TForm_main::BitBtn5, "BitBtn5", {204, 530, 76, 27}, "上一题", kSansSerif, 16, kBlue},
        {&TForm_main::BitBtn6, "BitBtn6", {304, 530, 76, 27}, "下一题", kSansSerif, 16, kBlue},
        {&TForm_main::BitBtn7, "BitBtn7", {404, 530, 76, 27}, "本题答案", kSansSerif, 16, kBlue},
    };
    static const ButtonDesign answerButtons[] = {
        {&TForm_main::BitBtn8, "BitBtn8", {132, 488, 55, 25}, "A", kSong, 16, kBlue},
        {&TForm_main::BitBtn9, "BitBtn9", {219, 488, 55, 25}, "B", kSong, 16, kBlue},
        {&TForm_main::BitBtn10, "BitBtn10", {307, 488, 55, 25}, "C", kSong, 16, kBlue},
        {&TForm_main::BitBtn11, "BitBtn11", {394, 488, 55, 25}, "D", kSong, 16, kBlue},
        {&TForm_main::BitBtn_GoTo,
         "BitBtn_GoTo",
         {633, 530, 76, 27},
         "转到",
         kSansSerif,
         16,
         kLime},
    };
    auto makeButton = [this](const ButtonDesign& design) {
        auto* button = new TButton(this);
        button->setObjectName(QString::fromUtf8(design.name));
        button->setGeometry(design.bounds);
        button->setFont(designedFont(design.face, design.height));
        setTextColour(button, QPalette::ButtonText, design.colour);
        button->setText(QString::fromUtf8(design.text));
        this->*design.member = button;
    };
    for (const ButtonDesign& design : buttons)
        makeButton(design);

    Edit1 = new TEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(672, 104, 105, 25);
    Edit1->setFont(designedFont(kKai, 19));
    setTextColour(Edit1, QPalette::Text, kBlue);

    // The answer card: answer cells Edit2..Edit21, then number cells Edit22..Edit41.
    for (int k = 1; k <= ExamSize; ++k) {
        auto* cell = new TEdit(this);
        cell->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        const int column = (k - 1) % 10;
        const int row = (k - 1) / 10;
        cell->setGeometry(96 + 29 * column, 628 + 36 * row, 30, 19);
        AnswerCells[k - 1] = cell;
    }
    for (int k = 1; k <= ExamSize; ++k) {
        auto* cell = new TEdit(this);
        cell->setObjectName(QStringLiteral("Edit%1").arg(k + 21));
        const int column = (k - 1) % 10;
        const int row = (k - 1) / 10;
        cell->setGeometry(96 + 29 * column, 610 + 36 * row, 30, 19);
        cell->setText(QStringLiteral("%1").arg(k, 4));
        NumberCells[k - 1] = cell;
    }

    for (const ButtonDesign& design : answerButtons)
        makeButton(design);

    auto* complete = new TEdit(this);
    complete->setObjectName(QStringLiteral("Edit_Complete"));
    complete->setGeometry(720, 534, 57, 22);
    complete->setFont(designedFont(kSong, 16));
    setTextColour(complete, QPalette::Text, kBlue);
    complete->setText(QStringLiteral("20"));
    Edit_Complete = complete;

    ADOConnection1 = new dataset::Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    ADOQuery1 = new dataset::Query(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setConnection(ADOConnection1);

    // Keyboard order: the buttons of the first row, the name field, the
    // card, the answer buttons, then the go-to controls.
    QWidget* const tabOrder[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6, BitBtn7, Edit1};
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget* control : tabOrder)
        chain(control);
    for (int n = 2; n <= 41; ++n)
        chain(Edit(n));
    for (QWidget* control :
         {static_cast<QWidget*>(BitBtn8), static_cast<QWidget*>(BitBtn9),
          static_cast<QWidget*>(BitBtn10), static_cast<QWidget*>(BitBtn11),
          static_cast<QWidget*>(BitBtn_GoTo), static_cast<QWidget*>(Edit_Complete)})
        chain(control);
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
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            ui::runGuarded([this, handler] { (this->*handler)(); });
        });
    }
    Edit_Complete->installEventFilter(this);
}

void TForm_main::FormCreate() {
    ProgramVersion = QStringLiteral("1.1");

    ConnectQuestionBank(*this);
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
    window->~TForm_main();
    ::operator delete(static_cast<void*>(window));
}

MainWindowPtr CreateMainWindow() {
    void* storage = ::operator new(sizeof(TForm_main));
    Form_main = static_cast<TForm_main*>(storage);
    try {
        auto* window = new (storage) TForm_main();
        Form_main = window;
        return MainWindowPtr(window);
    } catch (...) {
        Form_main = nullptr;
        ::operator delete(storage);
        throw;
    }
}
