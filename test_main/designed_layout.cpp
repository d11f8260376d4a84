// The main window as designed for a 1024 x 768 screen: window properties,
// the picture, labels, buttons, edit fields, the answer card, the data
// components and the keyboard order. Controls are made in the designed
// order, which is also their drawing order.
#include "test_main.h"

#include "designed_labels.h"
#include "quiz_state.h"
#include "timage.h"

#include "database/dataset/dataset.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <iterator>
#include <vector>

namespace {

using design::kBlue;
using design::kLime;
using ui::kKaiFace;
using ui::kSansSerifFace;
using ui::kSongFace;

// One designed button or edit field: where it sits, its text, its font and
// text colour.
template <class Member> struct ControlDesign {
    Member* TForm_main::*member;
    const char* name;
    QRect bounds;
    const char* text;
    const char* face;
    int height;
    QRgb colour;
};

using ButtonDesign = ControlDesign<QPushButton>;
using EditDesign = ControlDesign<QLineEdit>;

using F = TForm_main;

// The labels' members, in the order of design::kLabels.
TLabel* TForm_main::*const kLabelMembers[] = {
    &F::Label1,  &F::Label2,
    &F::Label3,  &F::Label4,
    &F::Label5,  &F::Label6,
    &F::Label7,  &F::Label8,
    &F::Label9,  &F::Label10,
    &F::Label11, &F::Label12,
    &F::Label13, &F::Label_ExerciseNum,
};
static_assert(std::size(kLabelMembers) == std::size(design::kLabels));

// clang-format off
const ButtonDesign kActivityButtons[] = {
    {&F::BitBtn2, "BitBtn2", {513, 530, 76, 27}, "交    卷", kSansSerifFace, 16, kBlue},
    {&F::BitBtn1, "BitBtn1", {  8, 530, 76, 27}, "顺序练习", kSansSerifFace, 16, kBlue},
    {&F::BitBtn3, "BitBtn3", {105, 530, 76, 27}, "模拟考试", kSansSerifFace, 16, kBlue},
    {&F::BitBtn5, "BitBtn5", {204, 530, 76, 27}, "上一题",   kSansSerifFace, 16, kBlue},
    {&F::BitBtn6, "BitBtn6", {304, 530, 76, 27}, "下一题",   kSansSerifFace, 16, kBlue},
    {&F::BitBtn7, "BitBtn7", {404, 530, 76, 27}, "本题答案", kSansSerifFace, 16, kBlue},
};

const EditDesign kNameField =
    {&F::Edit1,         "Edit1",         {672, 104, 105, 25}, "",   kKaiFace,  19, kBlue};

const ButtonDesign kAnswerAndGoToButtons[] = {
    {&F::BitBtn8,     "BitBtn8",     {132, 488, 55, 25}, "A",    kSongFace,      16, kBlue},
    {&F::BitBtn9,     "BitBtn9",     {219, 488, 55, 25}, "B",    kSongFace,      16, kBlue},
    {&F::BitBtn10,    "BitBtn10",    {307, 488, 55, 25}, "C",    kSongFace,      16, kBlue},
    {&F::BitBtn11,    "BitBtn11",    {394, 488, 55, 25}, "D",    kSongFace,      16, kBlue},
    {&F::BitBtn_GoTo, "BitBtn_GoTo", {633, 530, 76, 27}, "转到", kSansSerifFace, 16, kLime},
};

const EditDesign kStartNumberField =
    {&F::Edit_Complete, "Edit_Complete", {720, 534,  57, 22}, "20", kSongFace, 16, kBlue};

// The answer card: ten columns 29 pixels apart from the left edge; slot k's
// number cell lies 18 pixels above its answer cell, the two blocks of ten
// slots 36 pixels apart.
constexpr int kCardLeft = 96, kCardColumnStep = 29, kCardBlockStep = 36;
constexpr int kNumberRowTop = 610, kAnswerRowTop = 628;
constexpr int kCellWidth = 30, kCellHeight = 19;
// clang-format on

// A designed font: face and character height in pixels.
QFont designedFont(const char* face, int pixelHeight, bool bold = false) {
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = control->palette();
    if (role == QPalette::ButtonText) {
        // A disabled button keeps the platform's grey text, so that it does
        // not look as if it could be clicked.
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    } else {
        palette.setColor(role, colour);
    }
    control->setPalette(palette);
}

void designWindow(TForm_main& form) {
    form.setObjectName(QStringLiteral("Form_main"));
    form.setWindowTitle(QStringLiteral("澄岫"));
    // Designed outer bounds; the native window is made with them.
    form.SetDesignedBounds(QRect(-4, -4, 1032, 746));
    form.setWindowState(Qt::WindowMaximized);
    form.setFont(designedFont(kSansSerifFace, 11));
    form.setAutoFillBackground(true);
}

void makePicture(TForm_main& form) {
    form.Image1 = new TImage(&form);
    form.Image1->setObjectName(QStringLiteral("Image1"));
    form.Image1->setGeometry(23, 161, 754, 320);
}

// Made as `Control`; the text colour is set for the palette's `textRole`.
template <class Control>
Control* makeControl(TForm_main& form, const char* name, const QRect& bounds, const char* text,
                     const QFont& font, QRgb colour, QPalette::ColorRole textRole) {
    auto* control = new Control(&form);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(bounds);
    control->setFont(font);
    setTextColour(control, textRole, QColor(colour));
    control->setText(QString::fromUtf8(text));
    return control;
}

template <class Control, class Member>
void makeControl(TForm_main& form, const ControlDesign<Member>& d, QPalette::ColorRole textRole) {
    form.*d.member = makeControl<Control>(form, d.name, d.bounds, d.text,
                                          designedFont(d.face, d.height), d.colour, textRole);
}

void makeLabels(TForm_main& form) {
    for (std::size_t i = 0; i < std::size(design::kLabels); ++i) {
        const design::LabelDesign& d = design::kLabels[i];
        form.*kLabelMembers[i] = makeControl<TLabel>(form, d.name, d.bounds, d.text,
                                                     designedFont(d.face, d.height, d.bold),
                                                     d.colour, QPalette::WindowText);
    }
}

template <std::size_t N> void makeButtons(TForm_main& form, const ButtonDesign (&designs)[N]) {
    for (const ButtonDesign& design : designs)
        makeControl<TButton>(form, design, QPalette::ButtonText);
}

void makeEdit(TForm_main& form, const EditDesign& design) {
    makeControl<TEdit>(form, design, QPalette::Text);
}

// A card cell of slot k (1..20) in the window font, `rowTop` being the top
// of the first block's row.
TEdit* makeCardCell(TForm_main& form, int n, int slot, int rowTop) {
    auto* cell = new TEdit(&form);
    cell->setObjectName(QStringLiteral("Edit%1").arg(n));
    const int column = (slot - 1) % 10;
    const int block = (slot - 1) / 10;
    cell->setGeometry(kCardLeft + kCardColumnStep * column, rowTop + kCardBlockStep * block,
                      kCellWidth, kCellHeight);
    return cell;
}

// Answer cells Edit2..Edit21, then number cells Edit22..Edit41 showing the
// slot number right-aligned in four characters.
void makeAnswerCard(TForm_main& form) {
    for (int k = 1; k <= ExamSize; ++k)
        form.AnswerCells[k - 1] = makeCardCell(form, k + 1, k, kAnswerRowTop);
    for (int k = 1; k <= ExamSize; ++k) {
        TEdit* cell = makeCardCell(form, k + 21, k, kNumberRowTop);
        cell->setText(QStringLiteral("%1").arg(k, 4));
        form.NumberCells[k - 1] = cell;
    }
}

void makeDataComponents(TForm_main& form) {
    form.ADOConnection1 = new dataset::Connection(&form);
    form.ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    form.ADOQuery1 = new dataset::Query(&form);
    form.ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    form.ADOQuery1->setConnection(form.ADOConnection1);
}

// Keyboard order: the buttons of the first row, the name field, the card,
// the answer buttons, then the go-to controls.
void chainTabOrder(TForm_main& form) {
    std::vector<QWidget*> order{form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn5,
                                form.BitBtn6, form.BitBtn7, form.Edit1};
    for (int n = 2; n <= 41; ++n)
        order.push_back(form.Edit(n));
    order.insert(order.end(), {form.BitBtn8, form.BitBtn9, form.BitBtn10, form.BitBtn11,
                               form.BitBtn_GoTo, form.Edit_Complete});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

void TForm_main::LoadDesignedLayout() {
    designWindow(*this);
    makePicture(*this);
    makeLabels(*this);
    makeButtons(*this, kActivityButtons);
    makeEdit(*this, kNameField);
    makeAnswerCard(*this);
    makeButtons(*this, kAnswerAndGoToButtons);
    makeEdit(*this, kStartNumberField);
    makeDataComponents(*this);
    chainTabOrder(*this);
}
