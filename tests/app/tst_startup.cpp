/*
 * Starts the main window on specially prepared banks and checks the designed layout, the texts
 * start-up fills in, and what happens when part of the bank is missing, unreadable or not
 * writable. A BankSpec describes the bank, a BankFolder writes it, and a MainWindowRun starts the
 * window there while recording its message boxes and whether the program was told to end. The spec
 * must be complete before the folder is built, and changes to the files must be finished before
 * the run begins. Practice progress passes through the global CurrentNumber into the bank and back
 * into Edit_Complete.
 */
#include "support_banks.h"

#include "database/dataset/dataset.h"
#include "runtime/text_decoding.h"
#include "test_main/bank_operations.h"
#include "test_main/quiz_state.h"
#include "test_main/timage.h"
#include "ui/dialogs.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

// The two carriage returns, without line feeds, are part of the expected text, as the boxes are
// compared character for character.
const QString kMissingBank = QStringLiteral("找不到题库文件,\r\r程序将退出。");
const QString kConnectFailed = QStringLiteral("连接题库失败!\r\r程序将退出。");
// The text the label has before start-up touches it, trailing blanks included. Finding it
// afterwards shows that the step wrote nothing; the filled-in form has a hyphen after the group
// name.
const QString kDesignedVersion = QStringLiteral("题库版本: 初级组20140921    ");
const QString kDesignedSize = QStringLiteral("题库容量: 84题          ");

// One control as it should look before any scaling. For labels the size in bounds is not compared,
// because a label takes the size of its text.
struct ControlDesign {
    const char* name;
    QRect bounds;
    // Held as UTF-8, because some font names are Chinese; the test decodes it with fromUtf8 before
    // comparing.
    const char* face;
    int pixelSize;
    QColor colour;
    bool bold;
};

// These colours must stay above kDesigns, which copies them while it is being initialised.
const QColor kLime(0, 255, 0), kYellow(255, 255, 0), kFuchsia(255, 0, 255), kSilver(192, 192, 192),
    kWhite(255, 255, 255), kBlue(0, 0, 255);

// Labels, buttons and the two free edit fields as laid out.
const ControlDesign kDesigns[] = {
    {"Label1", {212, 16, 576, 24}, "楷体_GB2312", 24, kLime, false},
    {"Label2", {445, 53, 96, 24}, "楷体_GB2312", 24, kLime, false},
    {"Label3", {617, 107, 70, 19}, "楷体_GB2312", 19, kYellow, false},
    {"Label4", {832, 107, 50, 19}, "楷体_GB2312", 19, kYellow, false},
    {"Label5", {884, 107, 11, 19}, "楷体_GB2312", 19, kFuchsia, true},
    {"Label6", {8, 6, 160, 19}, "楷体_GB2312", 19, kYellow, false},
    {"Label7", {832, 684, 119, 13}, "宋体", 13, kSilver, false},
    {"Label8", {832, 638, 189, 13}, "宋体", 13, kSilver, false},
    {"Label9", {19, 163, 48, 16}, "宋体", 16, kWhite, false},
    {"Label10", {404, 576, 104, 16}, "宋体", 16, kYellow, false},
    {"Label11", {46, 593, 64, 16}, "宋体", 16, kWhite, false},
    {"Label12", {832, 615, 115, 13}, "宋体", 13, kSilver, false},
    {"Label13", {832, 661, 163, 13}, "宋体", 13, kSilver, false},
    {"Label_ExerciseNum", {782, 536, 39, 19}, "宋体", 19, kLime, false},
    {"BitBtn2", {513, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"BitBtn1", {8, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"BitBtn3", {105, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"BitBtn5", {204, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"BitBtn6", {304, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"BitBtn7", {404, 530, 76, 27}, "MS Sans Serif", 16, kBlue, false},
    {"Edit1", {672, 104, 105, 25}, "楷体_GB2312", 19, kBlue, false},
    {"BitBtn8", {132, 488, 55, 25}, "宋体", 16, kBlue, false},
    {"BitBtn9", {219, 488, 55, 25}, "宋体", 16, kBlue, false},
    {"BitBtn10", {307, 488, 55, 25}, "宋体", 16, kBlue, false},
    {"BitBtn11", {394, 488, 55, 25}, "宋体", 16, kBlue, false},
    {"BitBtn_GoTo", {633, 530, 76, 27}, "MS Sans Serif", 16, kLime, false},
    {"Edit_Complete", {720, 534, 57, 22}, "宋体", 16, kBlue, false},
};

// The children in order of creation, which is also the stacking order, from Image1 at the bottom
// upwards. The two database objects have no place on screen but are children too and come last.
QStringList expectedChildOrder() {
    QStringList names{QStringLiteral("Image1")};
    for (int i = 1; i <= 13; ++i)
        names << QStringLiteral("Label%1").arg(i);
    names << QStringLiteral("Label_ExerciseNum");
    for (const char* b :
         {"BitBtn2", "BitBtn1", "BitBtn3", "BitBtn5", "BitBtn6", "BitBtn7", "Edit1"})
        names << QString::fromLatin1(b);
    // Edit2 to Edit41 are the answer card: twenty answer cells followed by twenty number cells.
    for (int n = 2; n <= 41; ++n)
        names << QStringLiteral("Edit%1").arg(n);
    for (const char* b : {"BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn_GoTo",
                          "Edit_Complete", "ADOConnection1", "ADOQuery1"})
        names << QString::fromLatin1(b);
    return names;
}

// Differs from the child order in starting with BitBtn1 before BitBtn2, and leaves out the labels,
// the picture and the database objects.
QStringList expectedTabOrder() {
    QStringList names;
    for (const char* b :
         {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn5", "BitBtn6", "BitBtn7", "Edit1"})
        names << QString::fromLatin1(b);
    for (int n = 2; n <= 41; ++n)
        names << QStringLiteral("Edit%1").arg(n);
    for (const char* b :
         {"BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn_GoTo", "Edit_Complete"})
        names << QString::fromLatin1(b);
    return names;
}

// The designed colour: the text of an enabled control (a disabled button is
// drawn in the platform's grey).
QColor textColour(const QWidget* w) {
    // Each kind of control draws its text with another palette role, so the kind decides which one
    // is read; what is neither label nor button is taken as an edit field.
    if (qobject_cast<const QLabel*>(w))
        return w->palette().color(QPalette::Active, QPalette::WindowText);
    if (qobject_cast<const QPushButton*>(w))
        return w->palette().color(QPalette::Active, QPalette::ButtonText);
    return w->palette().color(QPalette::Active, QPalette::Text);
}

// A failing QVERIFY2 here returns from this helper alone: the test is marked as failed, but the
// caller goes on with its next line.
void verifyNoPasswordShown(const std::vector<ui::MessageBoxRecord>& boxes) {
    for (const ui::MessageBoxRecord& box : boxes)
        QVERIFY2(!box.text.contains(support::defaultPassword()), qPrintable(box.text));
}

// Makes a file unwritable even for the superuser (immutable attribute);
// undone on destruction. Falls back to plain permissions.
class ReadOnlyFile {
public:
    // The path must name an existing file, since opening a missing one for reading and writing
    // would create it.
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The superuser can write in spite of the permission bits, so trying to open the file is
        // what shows whether they suffice.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadWrite))
            return; // permissions are enough
        probe.close();
        // Just exit code 0 counts as success. Where chattr is absent or refused the flag stays
        // false, and effective() then reports that the file can still be written.
        immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    // The attribute has to go first, because the permissions of an immutable file cannot be
    // changed. Write access must be back before the bank folder is cleared away.
    ~ReadOnlyFile() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Tries the real thing instead of trusting the steps above; a test should skip when this is
    // false, as its save would simply succeed.
    bool effective() const {
        QFile probe(path_);
        return !probe.open(QIODevice::ReadWrite);
    }

private:
    QString path_;
    // True only if this object set the attribute, so that the destructor does not run chattr
    // without need.
    bool immutable_ = false;
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void normalStart();
    void designedControls();
    void answerCardLayout();
    void childAndTabOrder();
    void labelsFollowTheirText();
    void adaptedBeforeStartUp();
    void fatalStartFailures_data();
    void fatalStartFailures();
    void startGoesOnWithBankGaps_data();
    void startGoesOnWithBankGaps();
    void questionTableMissing();
    void uncaughtStepErrorEndsStartUp_data();
    void uncaughtStepErrorEndsStartUp();
    void progressSaveAddsRowToEmptyTable_data();
    void progressSaveAddsRowToEmptyTable();
    void progressSurvivesRestart();
    void progressKeptAsText();
    void progressSaveRefused();
    void progressSaveIntoReadOnlyBank();
    void passwordCannotRedirectTheConnection();
    void passwordComesFromDataIni();
    void dataIniAsEditorsSaveIt_data();
    void dataIniAsEditorsSaveIt();
};

// The default bank holds 25 questions, a version row and a stored progress of 37; the expected
// texts below follow from these.
void TestStartup::normalStart() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QVERIFY(!run.terminated());
    QCOMPARE(Form_main, &w);
    // Start-up fills in the window without showing it; the maximized state is already set for the
    // moment it is shown.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("澄岫1.1版"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0x21, 0x86, 0xE7));
    QVERIFY(w.autoFillBackground());
    QCOMPARE(w.windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
    QCOMPARE(w.Label12->text(), QStringLiteral("程序版本: 1.1"));
    QCOMPARE(w.Label13->text(), QStringLiteral("题库容量: 25 题"));
    QCOMPARE(w.Label8->text(), QStringLiteral("题库版本: 初级组-20140921"));
    QCOMPARE(w.Label5->text(), QString());
    QCOMPARE(w.Label9->text(), QString());
    QCOMPARE(w.Label10->text(), QString());
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("37"));
    QVERIFY(!w.Image1->hasPicture());
    QVERIFY(w.ADOConnection1->connected());
    QVERIFY(w.ADOQuery1->active());
    // Opening the query leaves it on the first record, and records count from 1.
    QCOMPARE(w.ADOQuery1->recNo(), 1);
    QVERIFY(w.ADOQuery1->bof());

    // For k from 1 to 20, Edit(k + 1) is the answer cell and Edit(k + 21) the number cell. Only
    // the answer cells are locked against typing.
    for (int k = 1; k <= ExamSize; ++k) {
        QCOMPARE(w.Edit(k + 1)->text(), QString());
        QVERIFY(w.Edit(k + 1)->isReadOnly());
        QVERIFY(!w.Edit(k + 21)->isReadOnly());
    }
    // The window itself is not shown, so isVisible would be false for every control. isHidden
    // tells the ones that were hidden on purpose.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.Label3, w.Label4, w.Edit1})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // These are disabled as well as hidden, so code that brings them back has to do both: show
    // them and enable them.
    for (QWidget* off :
         std::initializer_list<QWidget*>{w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11,
                                         w.BitBtn_GoTo, w.Edit_Complete, w.Label_ExerciseNum}) {
        QVERIFY2(off->isHidden(), qPrintable(off->objectName()));
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    }
    for (QPushButton* on : {w.BitBtn1, w.BitBtn3, w.BitBtn5, w.BitBtn6, w.BitBtn7, w.BitBtn2}) {
        QVERIFY2(!on->isHidden(), qPrintable(on->objectName()));
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    }
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
}

void TestStartup::designedControls() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    QCOMPARE(w.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w.font().pixelSize(), 11);
    // The picture has no text, font or colour to compare, so it is checked here and not through
    // the table.
    QCOMPARE(w.Image1->geometry(), QRect(23, 161, 754, 320));

    for (const ControlDesign& d : kDesigns) {
        const QString name = QString::fromUtf8(d.name);
        // Looking among direct children only makes sure the position is relative to the window; a
        // control nested in a panel would report other coordinates.
        auto* control = w.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(control, qPrintable(name));
        // Start-up changes some texts, and the label's size goes with them: Label5, now empty,
        // need not keep its designed width of 11. Its corner stays put.
        if (qobject_cast<QLabel*>(control))
            QCOMPARE(control->pos(), d.bounds.topLeft());
        else
            QCOMPARE(control->geometry(), d.bounds);
        QCOMPARE(control->font().family(), QString::fromUtf8(d.face));
        QCOMPARE(control->font().pixelSize(), d.pixelSize);
        QCOMPARE(control->font().bold(), d.bold);
        QCOMPARE(textColour(control), d.colour);
    }

    // Designed texts that start-up leaves alone, blanks included.
    const std::pair<QWidget*, const char*> texts[] = {
        {w.Label1, "澄岫  "},
        {w.Label2, "初级组  "},
        {w.Label3, "姓名:  "},
        {w.Label4, "得分:"},
        {w.Label6, "岚舟软件工作室  "},
        {w.Label7, "程序编制: 林澈  "},
        {w.Label11, "答题卡  "},
        {w.Label_ExerciseNum, "题  "},
        {w.BitBtn1, "顺序练习"},
        {w.BitBtn3, "模拟考试"},
        {w.BitBtn5, "上一题"},
        {w.BitBtn6, "下一题"},
        {w.BitBtn7, "本题答案"},
        {w.BitBtn8, "A"},
        {w.BitBtn9, "B"},
        {w.BitBtn10, "C"},
        {w.BitBtn11, "D"},
        {w.BitBtn_GoTo, "转到"},
    };
    // The cast in the second branch holds because each entry is either a label or a push button;
    // an edit field added to the list would break it.
    for (const auto& [control, text] : texts) {
        const QString shown = qobject_cast<QLabel*>(control)
                                  ? static_cast<QLabel*>(control)->text()
                                  : static_cast<QPushButton*>(control)->text();
        QCOMPARE(shown, QString::fromUtf8(text));
    }
    QCOMPARE(w.Edit1->text(), QString());
}

void TestStartup::answerCardLayout() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    for (int k = 1; k <= ExamSize; ++k) {
        // Ten cells to a row: k = 13 gives left = 96 + 29 * 2 = 154 and row 1, so its answer lies
        // at y = 664 and its number at y = 646. Cells are 30 wide at a step of 29, so neighbours
        // share a one-pixel border.
        const int left = 96 + 29 * ((k - 1) % 10);
        const int row = (k - 1) / 10;
        QLineEdit* answer = w.Edit(k + 1);
        QLineEdit* number = w.Edit(k + 21);
        // The arrays count from 0 and hold the same objects that Edit(n) returns, not copies.
        QCOMPARE(answer, w.AnswerCells[k - 1]);
        QCOMPARE(number, w.NumberCells[k - 1]);
        QCOMPARE(answer->objectName(), QStringLiteral("Edit%1").arg(k + 1));
        QCOMPARE(number->objectName(), QStringLiteral("Edit%1").arg(k + 21));
        QCOMPARE(answer->geometry(), QRect(left, 628 + 36 * row, 30, 19));
        QCOMPARE(number->geometry(), QRect(left, 610 + 36 * row, 30, 19));
        // The number is padded with blanks to four characters, so 9 becomes three blanks and a 9.
        QCOMPARE(number->text(), QStringLiteral("%1").arg(k, 4));
        QCOMPARE(answer->font(), w.font());
        QVERIFY(!answer->hasFrame()); // flat, its one-pixel border drawn by itself
    }
    QCOMPARE(w.Edit(22)->text(), QStringLiteral("   1"));
    QCOMPARE(w.Edit(41)->text(), QStringLiteral("  20"));
    // Edit(n) covers the card alone, 2 to 41. Edit1 exists as a control, yet Edit(1) gives a null
    // pointer.
    QCOMPARE(w.Edit(1), nullptr);
    QCOMPARE(w.Edit(42), nullptr);

    // Typing into a number cell changes only that cell.
    w.Edit(30)->setFocus();
    // Edit(30) is the number cell for k = 9, which is why the text it starts from is a padded 9.
    QTest::keyClicks(w.Edit(30), QStringLiteral("x"));
    QCOMPARE(w.Edit(30)->text(), QStringLiteral("   9x"));
    QVERIFY(run.boxes().empty());
}

void TestStartup::childAndTabOrder() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    QStringList children;
    // Objects without a name are passed over, so that unnamed helpers among the children do not
    // upset the comparison.
    for (QObject* child : w.children())
        if (!child->objectName().isEmpty())
            children << child->objectName();
    QCOMPARE(children, expectedChildOrder());

    // Later controls lie above earlier ones: Label9 above the picture.
    const QObjectList all = w.children();
    QVERIFY(all.indexOf(w.Label9) > all.indexOf(w.Image1));

    const QStringList expected = expectedTabOrder();
    QStringList chain;
    QWidget* control = w.BitBtn1;
    // The focus chain is a ring that may also hold other widgets. The walk keeps expected names at
    // their first appearance, and the limit of 500 steps ends it when one is missing, so the test
    // fails instead of hanging.
    for (int guard = 0; guard < 500 && chain.size() < expected.size(); ++guard) {
        if (expected.contains(control->objectName()) && !chain.contains(control->objectName()))
            chain << control->objectName();
        control = control->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
    // The tab order above looks at expected names alone and would not notice a label in the chain;
    // this check covers that.
    for (int i = 1; i <= 13; ++i)
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->focusPolicy(),
                 Qt::NoFocus);
}

void TestStartup::labelsFollowTheirText() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    // Start-up emptied this label, so it has to grow from nothing past its designed width of 11
    // while its corner stays.
    w.Label5->setText(QStringLiteral("100"));
    QCOMPARE(w.Label5->pos(), QPoint(884, 107));
    QCOMPARE(w.Label5->size(), w.Label5->textExtent());
    QVERIFY(w.Label5->width() > 11);

    QFont bigger = w.Label11->font();
    bigger.setPixelSize(32);
    // A new font must resize the label too, without its text being set again.
    w.Label11->setFont(bigger);
    QCOMPARE(w.Label11->pos(), QPoint(46, 593));
    QCOMPARE(w.Label11->size(), w.Label11->textExtent());
    QVERIFY(!w.Label11->autoFillBackground());
}

void TestStartup::adaptedBeforeStartUp() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    // The last argument plays a screen of 800 by 600, smaller than the design needs, which sets
    // off the scaling.
    MainWindowRun run(bank.folder(), QString(), QSize(800, 600));
    TForm_main& w = run.window();

    QVERIFY(w.Adjusted);
    // Its outer bounds, frame included, and still maximized: the bounds are
    // those it takes when it is restored.
    QCOMPARE(w.frameGeometry(), QRect(-3, -3, 806, 583));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    // Designed at (96, 628) and 30 by 19. Left and top come to about 0.78 of the design: 96
    // becomes 75 and 628 becomes 491.
    QCOMPARE(w.Edit(2)->geometry(), QRect(75, 491, 23, 14));
    // The creation handler ran after the adaptation and worked on the
    // adapted controls.
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QCOMPARE(w.windowTitle(), QStringLiteral("澄岫1.1版"));
    QCOMPARE(w.Label13->text(), QStringLiteral("题库容量: 25 题"));
    QVERIFY(w.Edit(2)->isReadOnly());
    QVERIFY(w.BitBtn8->isHidden());
    // The button font was designed at 16 pixels; the test asks that it shrink but does not fix the
    // exact size.
    QVERIFY(w.BitBtn1->font().pixelSize() < 16);
    // Scaled bounds never cut a label's text off: labels keep their scaled
    // top-left corner and the size of their text in the scaled font.
    QCOMPARE(w.Label6->pos(), QPoint(6, 5));
    // (A hidden label takes its size when it is shown.)
    w.show();
    // Start-up hid this label explicitly, so showing the window does not bring it back; it needs
    // its own call.
    w.Label_ExerciseNum->show();
    for (TLabel* label : w.findChildren<TLabel*>())
        if (label->isVisible())
            QCOMPARE(label->size(), label->textExtent());
    // The loop skips invisible labels without a word, so this makes sure that the label shown on
    // purpose was among those measured.
    QVERIFY(w.Label_ExerciseNum->isVisible());
}

void TestStartup::fatalStartFailures_data() {
    // The setup word is no text of the program: fatalStartFailures turns it into the state of the
    // bank folder.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");

    QTest::newRow("bank in neither place") << "none" << int(ui::BoxIcon::Error) << kMissingBank;
    // Something named data.dat does exist here, but a folder does not count as a bank and gives
    // the same box as none at all.
    QTest::newRow("folder named data.dat") << "folder" << int(ui::BoxIcon::Error) << kMissingBank;
    // A bank in the working directory is enough to get past the missing-file box, but the
    // connection then fails, hence the other icon and text.
    QTest::newRow("bank only in the working directory")
        << "cwd" << int(ui::BoxIcon::Warning) << kConnectFailed;
    QTest::newRow("wrong password") << "password" << int(ui::BoxIcon::Warning) << kConnectFailed;
    QTest::newRow("no data.ini") << "noini" << int(ui::BoxIcon::Warning) << kConnectFailed;
    QTest::newRow("not a database") << "garbage" << int(ui::BoxIcon::Warning) << kConnectFailed;
}

void TestStartup::fatalStartFailures() {
    QFETCH(QString, setup);
    QFETCH(int, icon);
    QFETCH(QString, text);

    BankSpec recipe;
    recipe.bankAsFolder = setup == QLatin1String("folder");
    if (setup == QLatin1String("password"))
        recipe.iniPassword = QStringLiteral("wrongpass1");
    recipe.writeIni = setup != QLatin1String("noini");
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    BankFolder elsewhere; // a good bank that becomes the working directory
    QVERIFY2(elsewhere.isValid(), qPrintable(elsewhere.error()));

    QString workingFolder;
    // Both cases take the bank out of the program folder; they differ in whether the working
    // directory offers another one.
    if (setup == QLatin1String("none") || setup == QLatin1String("cwd"))
        QVERIFY(QFile::remove(bank.bankPath()));
    if (setup == QLatin1String("cwd"))
        workingFolder = elsewhere.folder();
    // The file still exists, so the missing-file check passes and the failure comes from opening
    // it. It is closed at the end of this block, before the window starts.
    if (setup == QLatin1String("garbage")) {
        QFile file(bank.bankPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }

    MainWindowRun run(bank.folder(), workingFolder);
    TForm_main& w = run.window();

    QVERIFY(run.terminated());
    // The count comes before the access to entry 0: QCOMPARE leaves the function on a mismatch, so
    // an empty list is not indexed.
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(int(run.boxes()[0].icon), icon);
    QCOMPARE(run.boxes()[0].title, QStringLiteral("程序运行错误"));
    QCOMPARE(run.boxes()[0].text, text);
    // No later start-up step ran and the window was never shown.
    QVERIFY(!w.isVisible());
    // Title and version label still show their designed texts, although ProgramVersion already
    // holds 1.1. Start-up stopped before copying it there.
    QCOMPARE(w.windowTitle(), QStringLiteral("澄岫"));
    QCOMPARE(w.Label12->text(), QStringLiteral("程序版本: 1.0    "));
    QCOMPARE(QuizMode, 0);
    QCOMPARE(ProgramVersion, QStringLiteral("1.1"));
    QVERIFY(!w.ADOQuery1->active());
}

void TestStartup::startGoesOnWithBankGaps_data() {
    QTest::addColumn<QString>("gap");
    QTest::addColumn<QString>("bankSize");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("box");

    // Shared by the rows whose gap touches neither the question count nor the version, to show
    // that one gap leaves the other steps alone.
    const QString size = QStringLiteral("题库容量: 25 题");
    const QString version = QStringLiteral("题库版本: 初级组-20140921");
    QTest::newRow("no questions") << "questions"
                                  << "题库容量: 0 题" << version << "37"
                                  << "";
    QTest::newRow("no version row") << "versionRow" << size << kDesignedVersion << "37"
                                    << "";
    // One Null half is enough to keep the designed text; the other half is not shown by itself.
    QTest::newRow("group name Null") << "groupNull" << size << kDesignedVersion << "37"
                                     << "";
    QTest::newRow("library version Null") << "libraryNull" << size << kDesignedVersion << "37"
                                          << "";
    // Empty text is not Null: both halves are joined as usual, and the hyphen between them is all
    // that remains.
    QTest::newRow("empty texts join") << "emptyTexts" << size << "题库版本: -"
                                      << "37"
                                      << "";
    // Without a stored number the field keeps its designed "20". A negative number is shown as it
    // is, as the row for -3 expects.
    QTest::newRow("no progress row") << "userRow" << size << version << "20"
                                     << "";
    QTest::newRow("progress Null") << "progressNull" << size << version << "20"
                                   << "";
    QTest::newRow("progress negative") << "progressNegative" << size << version << "-3"
                                       << "";
    // The one gap here that is reported. The box is informational, the field keeps "20" and the
    // program runs on.
    QTest::newRow("progress not a number") << "progressText" << size << version << "20"
                                           << "读取上次练习完成题目数量失败!";
}

void TestStartup::startGoesOnWithBankGaps() {
    QFETCH(QString, gap);
    QFETCH(QString, bankSize);
    QFETCH(QString, version);
    QFETCH(QString, progress);
    QFETCH(QString, box);

    BankSpec recipe;
    if (gap == QLatin1String("questions"))
        recipe.questions = 0;
    recipe.versionRow = gap != QLatin1String("versionRow");
    if (gap == QLatin1String("groupNull"))
        recipe.groupName = jet::Value::null();
    if (gap == QLatin1String("libraryNull"))
        recipe.libraryVersion = jet::Value::null();
    if (gap == QLatin1String("emptyTexts")) {
        recipe.groupName = jet::Value::text(QString());
        recipe.libraryVersion = jet::Value::text(QString());
    }
    recipe.userRow = gap != QLatin1String("userRow");
    if (gap == QLatin1String("progressNull"))
        recipe.completeNum = jet::Value::null();
    if (gap == QLatin1String("progressNegative"))
        recipe.completeNum = jet::Value::integer(-3);
    // The column type must change together with the value, since a number column could not hold
    // this text.
    if (gap == QLatin1String("progressText")) {
        recipe.completeNumAsText = true;
        recipe.completeNum = jet::Value::text(QStringLiteral("第十题"));
    }
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    QVERIFY(!run.terminated());
    QCOMPARE(w.windowTitle(), QStringLiteral("澄岫1.1版"));
    QCOMPARE(w.Label13->text(), bankSize);
    QCOMPARE(w.Label8->text(), version);
    QCOMPARE(w.Edit_Complete->text(), progress);
    // An empty box column means silence; describeBoxes names any unexpected box in the failure
    // message.
    if (box.isEmpty()) {
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    } else {
        QCOMPARE(run.boxes().size(), std::size_t(1));
        QCOMPARE(run.boxes()[0].icon, ui::BoxIcon::Information);
        QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
        QCOMPARE(run.boxes()[0].text, box);
    }
}

void TestStartup::questionTableMissing() {
    BankSpec recipe;
    // With no question table the query cannot open, yet this is not fatal: one informational box
    // appears and the steps after it still run.
    recipe.hasPictures1 = false;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].icon, ui::BoxIcon::Information);
    QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
    // Only a part of the text is compared, so the rest of the message may change without breaking
    // this test.
    QVERIFY(run.boxes()[0].text.contains(QStringLiteral("其他程序")));
    QVERIFY(!w.ADOQuery1->active());
    QCOMPARE(w.Label13->text(), kDesignedSize);
    // The later steps still ran.
    QCOMPARE(w.Label8->text(), QStringLiteral("题库版本: 初级组-20140921"));
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("37"));

    // The next opening tries again and reports again.
    OpenQuestionQuery(w);
    // The list still holds the box from start-up, so a second report makes two.
    QCOMPARE(run.boxes().size(), std::size_t(2));
    QCOMPARE(w.Label13->text(), kDesignedSize);
}

void TestStartup::uncaughtStepErrorEndsStartUp_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("version");

    // The version is read before the progress. Without VersionInfo the label stays as designed;
    // without UserInfo it is already filled in when the error comes.
    QTest::newRow("VersionInfo missing") << "VersionInfo" << kDesignedVersion;
    QTest::newRow("UserInfo missing") << "UserInfo"
                                      << "题库版本: 初级组-20140921";
}

void TestStartup::uncaughtStepErrorEndsStartUp() {
    QFETCH(QString, missing);
    QFETCH(QString, version);

    BankSpec recipe;
    recipe.hasVersionInfo = missing != QLatin1String("VersionInfo");
    recipe.hasUserInfo = missing != QLatin1String("UserInfo");
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    // An error that a step does not handle itself ends the remaining steps but not the program,
    // unlike a missing bank or a failed connection.
    QVERIFY(!run.terminated());
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].icon, ui::BoxIcon::Error);
    // The general error box carries the application's title; the steps that report their own
    // failures use 提示 instead.
    QCOMPARE(run.boxes()[0].title, ui::applicationTitle());
    QVERIFY(!run.boxes()[0].text.isEmpty());
    // The text comes from whatever error was raised, so it is checked for the bank's password,
    // which must not reach the screen.
    verifyNoPasswordShown(run.boxes());
    QCOMPARE(w.Label8->text(), version);
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("20")); // the progress read did not run
    // The title and the question count come from steps before the failing one, so they are in
    // place in both rows.
    QCOMPARE(w.windowTitle(), QStringLiteral("澄岫1.1版"));
    QCOMPARE(w.Label13->text(), QStringLiteral("题库容量: 25 题"));

    // The window works: a click whose handler fails shows the general box and
    // the program goes on.
    if (missing == QLatin1String("UserInfo")) {
        // The click fails inside its handler; the error ends in a second general box and does not
        // leave click().
        w.BitBtn1->click();
        QCOMPARE(run.boxes().size(), std::size_t(2));
        QCOMPARE(run.boxes()[1].icon, ui::BoxIcon::Error);
        QCOMPARE(run.boxes()[1].title, ui::applicationTitle());
        // Called directly, the same failure comes out as an exception. A caller outside an event
        // handler has to expect that, as the save shows no box of its own for a missing table.
        QVERIFY_THROWS_EXCEPTION(std::exception, SavePracticeProgress(w));
    }
}

void TestStartup::progressSaveAddsRowToEmptyTable_data() {
    // The enum travels as an int, which QTest can hold in a column without a declared meta-type;
    // the test casts it back.
    QTest::addColumn<int>("key");
    QTest::newRow("no key") << int(BankSpec::UserKey::None);
    QTest::newRow("AutoNumber primary key") << int(BankSpec::UserKey::AutoNumber);
    QTest::newRow("primary key with default value 0") << int(BankSpec::UserKey::Plain);
}

void TestStartup::progressSaveAddsRowToEmptyTable() {
    QFETCH(int, key);
    BankSpec recipe;
    recipe.userRow = false;
    recipe.userKey = BankSpec::UserKey(key);
    // The default value goes with the plain primary key alone; an AutoNumber key gets its value
    // from the database.
    if (recipe.userKey == BankSpec::UserKey::Plain)
        recipe.useridDefault = 0;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("20"));

    // The save takes its number from this global and not from a parameter, so it must be set
    // before each call.
    CurrentNumber = 45;
    SavePracticeProgress(w);
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    // Reads the bank file separately while the window is still open, so the new row must have
    // reached the file by the time the save returns.
    QCOMPARE(support::storedProgress(bank.bankPath(), recipe.password), std::optional<qint32>(45));

    // Overwrites the field first; otherwise a 45 found afterwards would not prove that it was read
    // from the bank.
    w.Edit_Complete->setText(QStringLiteral("1"));
    ReadPracticeProgress(w);
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("45"));

    // A second save changes the row just added instead of adding another.
    CurrentNumber = 46;
    // Had this added a second row, the read could still find 45 in the first one.
    SavePracticeProgress(w);
    ReadPracticeProgress(w);
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("46"));
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
}

void TestStartup::progressSurvivesRestart() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    {
        // The inner block ends the first window and its connection before the second starts, so 61
        // has to come from the file.
        MainWindowRun run(bank.folder());
        CurrentNumber = 61;
        SavePracticeProgress(run.window());
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    }
    MainWindowRun again(bank.folder());
    QCOMPARE(again.window().Edit_Complete->text(), QStringLiteral("61"));
}

void TestStartup::progressKeptAsText() {
    // A Text progress column holds the number as its decimal text.
    BankSpec recipe;
    recipe.completeNumAsText = true;
    recipe.completeNum = jet::Value::text(QStringLiteral("12"));
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    {
        MainWindowRun run(bank.folder());
        QCOMPARE(run.window().Edit_Complete->text(), QStringLiteral("12"));
        // The save must follow the column's type and store 50 as text; the second start then reads
        // it back without the box for an unreadable number.
        CurrentNumber = 50;
        SavePracticeProgress(run.window());
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    }
    MainWindowRun again(bank.folder());
    QCOMPARE(again.window().Edit_Complete->text(), QStringLiteral("50"));
    QVERIFY2(again.boxes().empty(), qPrintable(again.describeBoxes()));
}

void TestStartup::progressSaveRefused() {
    // A progress column that cannot hold an integer refuses the save.
    BankSpec recipe;
    // The starting value 12 may bring a box of its own with a memo column, so the list is emptied
    // before the save.
    recipe.completeNumAsMemo = true;
    recipe.completeNum = jet::Value::text(QStringLiteral("12"));
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    run.boxes().clear();
    // Read after start-up, so that the save is all that lies between the two readings.
    const QByteArray before = [&] {
        QFile f(bank.bankPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    CurrentNumber = 50;
    // A refused save reports itself and returns normally, in contrast to the missing table, where
    // the exception reaches the caller.
    SavePracticeProgress(run.window());
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].icon, ui::BoxIcon::Information);
    QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
    QCOMPARE(run.boxes()[0].text, QStringLiteral("保存练习完成题目数量失败!"));
    QFile after(bank.bankPath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Compares the whole file byte for byte: a refused save must not leave half a change behind.
    QCOMPARE(after.readAll(), before);
}

void TestStartup::progressSaveIntoReadOnlyBank() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    // Declared after the bank and before the run, so on leaving the window goes first, then the
    // file becomes writable again, and the folder goes last.
    ReadOnlyFile readOnly(bank.bankPath());
    if (!readOnly.effective())
        QSKIP("cannot make the bank file read-only here");

    MainWindowRun run(bank.folder());
    // Reading needs no write access: the bank opens and shows 37 without a box.
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QCOMPARE(run.window().Edit_Complete->text(), QStringLiteral("37"));

    CurrentNumber = 50;
    SavePracticeProgress(run.window());
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
    QCOMPARE(run.boxes()[0].text, QStringLiteral("保存练习完成题目数量失败!"));
    // The file must still hold 37, and the read below must bring back 37 as well, so the failed 50
    // lingers neither on disk nor in the field.
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()),
             std::optional<qint32>(37));
    ReadPracticeProgress(run.window());
    QCOMPARE(run.window().Edit_Complete->text(), QStringLiteral("37"));
}

void TestStartup::passwordCannotRedirectTheConnection() {
    // A bank without a password elsewhere, which any password would open.
    BankSpec open;
    open.password.clear();
    BankFolder other(open);
    QVERIFY2(other.isValid(), qPrintable(other.error()));

    BankSpec recipe;
    // Pasted unquoted into a connection string, the semicolon would end the password and the rest
    // would name the other bank, which opens with any password. The whole text has to stay one
    // value.
    recipe.iniPassword = QStringLiteral("x;Data Source=") + other.bankPath();
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());

    // The text is then just a wrong password, so the start ends with the ordinary connection box.
    QVERIFY(run.terminated());
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].text, kConnectFailed);
    QVERIFY(!run.window().ADOConnection1->connected());
}

void TestStartup::passwordComesFromDataIni() {
    BankFolder bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    // The override stands in for the folder of the executable, which lets the password be read
    // from the test bank's data.ini without starting a window.
    SetProgramFolderOverride(bank.folder());
    QCOMPARE(ProgramFolder(), bank.folder());
    QCOMPARE(DatabasePassword(), support::defaultPassword());
    // Setting an empty folder lifts the override, and ProgramFolder goes back to the directory of
    // the executable.
    SetProgramFolderOverride(QString());
    // The closing slash is part of the contract, because file names are appended straight to the
    // folder.
    QVERIFY(ProgramFolder().endsWith(QLatin1Char('/')));
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void TestStartup::dataIniAsEditorsSaveIt_data() {
    QTest::addColumn<QByteArray>("ini");
    const QString password = QStringLiteral("k3,v9,q2");
    const QString text = QStringLiteral("[bank]\r\nDatabasePassword=%1\r\n").arg(password);
    // Some INI readers split a value at commas into a list; the password must come back in one
    // piece.
    QTest::newRow("a comma in the password") << text.toUtf8();
    QTest::newRow("UTF-16 (Notepad's Unicode)")
        << rtl::encodeText(text, rtl::TextEncoding::Utf16LE, true);
}

void TestStartup::dataIniAsEditorsSaveIt() {
    QFETCH(QByteArray, ini);
    BankSpec recipe;
    recipe.password = QStringLiteral("k3,v9,q2");
    // The folder is built without data.ini so that the test can write the exact bytes of the row.
    // The password in the spec must match the one in those bytes.
    recipe.writeIni = false;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    QFile file(bank.folder() + QStringLiteral("data.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    // Closing writes out what is still buffered; the window reads the file as soon as it starts.
    file.close();

    MainWindowRun run(bank.folder());
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QVERIFY(!run.terminated());
    QVERIFY(run.window().ADOConnection1->connected());
    // The count proves that the bank was really read with this password, beyond the connection
    // reporting itself open.
    QCOMPARE(run.window().Label13->text(), QStringLiteral("题库容量: 25 题"));
}

// Supplies main with a QApplication, which the widgets need before the first window is built.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
