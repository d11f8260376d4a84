/*
 * Runs practice on a main window opened over question banks built for the purpose, clicking its
 * buttons and comparing what is shown and stored with exact expectations. Data goes from a
 * BankSpec through a BankFolder to a MainWindowRun; a test then acts on the window and reads
 * labels, picture, query cursor and the globals CurrentNumber, CurrentAnswer and QuizMode. BitBtn1
 * starts, BitBtn2 ends, BitBtn5 and BitBtn6 step back and forward, BitBtn7 reveals the answer, and
 * BitBtn_GoTo jumps to the number in Edit_Complete. The globals outlive a window, so the tests
 * rely on a new run beginning with CurrentNumber 0.
 */
#include "support_quiz.h"

#include "database/dataset/dataset.h"
#include "test_main/question_display.h"
#include "test_main/quiz_state.h"
#include "test_main/timage.h"

#include <QtTest>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;
using support::shownQuestion;
using support::takeBoxes;

namespace {

// Title and text of the message box joined by a bar, the form in which takeBoxes hands boxes back.
const QString kPictureFailed = QStringLiteral("提示|图片显示失败!");

// What the practice shows: number label, answer label, picture, CurrentNumber.
struct Screen {
    QString number;
    QString answer;
    // Number of the question whose picture is displayed, 0 once Image1 holds a null image. It can
    // differ from current, as a question without a usable picture leaves the old one in place.
    int picture;
    int current;
    // QCOMPARE needs this operator. It covers all four fields, so a click that updates only some
    // of them fails the comparison.
    bool operator==(const Screen& o) const {
        return number == o.number && answer == o.answer && picture == o.picture &&
               current == o.current;
    }
};

Screen screenOf(const TForm_main& w) {
    return {w.Label9->text(), w.Label10->text(), shownQuestion(w), CurrentNumber};
}

// QCOMPARE finds this overload through the namespace of Screen and prints its result on a
// mismatch. The caller owns the returned buffer. Both strings go in with one arg call, so a
// percent sign in the first is not taken for a place marker.
char* toString(const Screen& s) {
    return QTest::toString(QStringLiteral("[%1|%2|picture %3|current %4]")
                               .arg(s.number, s.answer)
                               .arg(s.picture)
                               .arg(s.current));
}

// Screen of question n shown with the number n and an empty answer label.
Screen on(int n) {
    // For n = 37 this is the label "37、", no answer, picture 37 and CurrentNumber 37.
    return {QString::number(n) + QStringLiteral("、"), QString(), n, n};
}

// QPushButton::click does nothing on a disabled button and still fires on a hidden one, so both
// states are checked first. A failed check leaves only this helper: the test is marked as failed,
// but its next lines still run. isHidden reports an explicit hide, so it does not depend on the
// window being on screen.
void click(QPushButton* button) {
    QVERIFY2(!button->isHidden() && button->isEnabled(), qPrintable(button->objectName()));
    button->click();
}

// Starts a practice; the stored progress (CompleteNum) decides where.
BankSpec practiceBank(int questions, jet::Value progress) {
    // An integer makes the start go to that question; a null value leaves the start with the text
    // in the field.
    BankSpec recipe = support::bankOf(questions);
    recipe.completeNum = progress;
    return recipe;
}

} // namespace

class TestPractice : public QObject {
    Q_OBJECT
private slots:
    // Qt pairs a slot with its rows by name: the _data slot must carry the test's name plus that
    // suffix.
    void moveToRecordCursor_data();
    void moveToRecordCursor();
    void startAtStoredProgress();
    void fieldNumber_data();
    void fieldNumber();
    void previousOnTheFirstQuestion();
    void nextOnTheLastQuestion();
    void revealShowsTheAnswer();
    void emptyPictureLeavesThePreviousQuestion();
    void failedPictureGoesOn();
    void endStoresTheNumberAndStartReadsItBack();
    void endWithoutAShownQuestionStoresNothing();
    void buttonsBeforeAnyActivityDoNothing();
    void questionQueryNotOpen();
};

void TestPractice::moveToRecordCursor_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");

    // The position is held within 1 to R, the number of questions. BOF is expected for every n up
    // to 1, including 1 itself, while EOF needs n above R: 25 of 25 leaves it clear, 26 sets it.
    QTest::newRow("1") << 25 << 1 << 1 << true << false;
    QTest::newRow("0") << 25 << 0 << 1 << true << false;
    QTest::newRow("-5") << 25 << -5 << 1 << true << false;
    // 2147483648 does not fit an int, so the lowest value is reached by a subtraction.
    QTest::newRow("smallest int") << 25 << int(-2147483647 - 1) << 1 << true << false;
    QTest::newRow("2") << 25 << 2 << 2 << false << false;
    QTest::newRow("R") << 25 << 25 << 25 << false << false;
    QTest::newRow("R+1") << 25 << 26 << 25 << false << true;
    QTest::newRow("1000") << 25 << 1000 << 25 << false << true;
    // Position 1 with BOF clear and EOF set: the flags tell how the cursor got there, not just
    // where it stands.
    QTest::newRow("2 of 1") << 1 << 2 << 1 << false << true;
}

void TestPractice::moveToRecordCursor() {
    QFETCH(int, questions);
    QFETCH(int, n);
    QFETCH(int, position);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    BankFolder bank(support::bankOf(questions));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    // Declared after bank and therefore destroyed before it, so the run ends while its BankFolder
    // still exists. The other tests keep the same order.
    MainWindowRun run(bank.folder());
    dataset::Query& query = *run.window().ADOQuery1;
    // The query is already open here, before any click on the start button.
    QVERIFY(query.active());

    QVERIFY(MoveToRecord(run.window(), n));
    QCOMPARE(query.recNo(), position);
    QCOMPARE(query.bof(), bof);
    QCOMPARE(query.eof(), eof);
    // Shows the row under the cursor, not the requested number: for n = 1000 the picture is that
    // of question 25.
    QCOMPARE(ShowCurrentQuestion(run.window()), ShowResult::Shown);
    QCOMPARE(shownQuestion(run.window()), position);
}

void TestPractice::startAtStoredProgress() {
    BankFolder bank(practiceBank(50, jet::Value::integer(37)));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // Set after the window is built, so only the click on start can bring 37 back into the field.
    w.Edit_Complete->setText(QStringLiteral("5")); // the stored progress wins

    click(w.BitBtn1);

    QCOMPARE(QuizMode, ModePractice);
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("37"));
    QCOMPARE(screenOf(w), on(37));
    QCOMPARE(CurrentAnswer, support::defaultAnswer(37));
    QVERIFY(w.BitBtn1->isHidden());
    QVERIFY(w.BitBtn3->isHidden());
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("结束练习"));
    for (QPushButton* answer : {w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11}) {
        QVERIFY(answer->isHidden());
        QVERIFY(!answer->isEnabled());
    }
    // The list type is spelled out because the three pointers have different widget types, from
    // which the loop could not deduce one.
    for (QWidget* goTo :
         std::initializer_list<QWidget*>{w.BitBtn_GoTo, w.Edit_Complete, w.Label_ExerciseNum}) {
        QVERIFY(!goTo->isHidden());
        QVERIFY(goTo->isEnabled());
    }
    QVERIFY(w.BitBtn7->isEnabled());
    QVERIFY(run.boxes().empty());
}

// The start and go-to read the field with default 1; a number outside the
// bank shows the question the cursor stops on, with that question's number.
void TestPractice::fieldNumber_data() {
    QTest::addColumn<bool>("viaStart");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("question");

    // The twelve cases run once through each button, giving 24 rows with names such as "go-to,
    // 12.5".
    for (bool viaStart : {true, false}) {
        const char* how = viaStart ? "start" : "go-to";
        auto row = [&](const char* name, const QString& text, int question) {
            QTest::addRow("%s, %s", how, name) << viaStart << text << question;
        };
        row("15", QStringLiteral("15"), 15);
        row("1", QStringLiteral("1"), 1);
        row("the last", QStringLiteral("50"), 50);
        row("empty", QString(), 1);
        // Text that is not a whole number counts as unreadable and gives the default 1; it is not
        // cut down to 12.
        row("12.5", QStringLiteral("12.5"), 1);
        // A blank after the digits spoils the whole text, while blanks before them, as in the next
        // row, are skipped.
        row("trailing blank", QStringLiteral("15 "), 1);
        row("leading blanks", QStringLiteral("  15"), 15);
        // Too large for an int, so it falls back to 1. The largest int below can still be read and
        // therefore ends on question 50 instead.
        row("too many digits", QStringLiteral("99999999999"), 1);
        // Zero and negative numbers are read as they are; it is the cursor that stops at question
        // 1.
        row("0", QStringLiteral("0"), 1);
        row("negative", QStringLiteral("-3"), 1);
        row("beyond the bank", QStringLiteral("60"), 50);
        row("largest int", QStringLiteral("2147483647"), 50);
    }
}

void TestPractice::fieldNumber() {
    QFETCH(bool, viaStart);
    QFETCH(QString, text);
    QFETCH(int, question);
    // No stored progress: the start keeps the field's text.
    BankFolder bank(practiceBank(50, jet::Value::null()));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // The go-to rows start on question 7, which no row expects, so a jump that changes nothing
    // cannot pass.
    if (!viaStart) {
        w.Edit_Complete->setText(QStringLiteral("7"));
        click(w.BitBtn1);
        QCOMPARE(screenOf(w), on(7));
    }
    w.Edit_Complete->setText(text);
    click(viaStart ? w.BitBtn1 : w.BitBtn_GoTo);

    QCOMPARE(screenOf(w), on(question));
    QCOMPARE(w.ADOQuery1->recNo(), question);
    QCOMPARE(w.Edit_Complete->text(), text); // the field is not rewritten
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));

    // The number is the question's: the next step continues from it.
    if (question < 50) {
        click(w.BitBtn6);
        QCOMPARE(screenOf(w), on(question + 1));
    } else {
        click(w.BitBtn5);
        QCOMPARE(screenOf(w), on(49));
    }
}

void TestPractice::previousOnTheFirstQuestion() {
    BankFolder bank(practiceBank(30, jet::Value::integer(2)));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);
    QCOMPARE(screenOf(w), on(2));

    click(w.BitBtn5); // to question 1, BOF still clear
    QCOMPARE(screenOf(w), on(1));
    QVERIFY(!w.ADOQuery1->bof());

    // The revealed answer serves as a marker: loading a question empties Label10 again.
    click(w.BitBtn7);
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是 A"));
    w.Image1->setPicture(QImage()); // to see the question loaded again
    click(w.BitBtn5);               // cannot move: BOF set, question 1 shown again
    QCOMPARE(screenOf(w), on(1));
    QVERIFY(w.ADOQuery1->bof());

    // Answer shown and picture blanked: a reload would undo both, so finding them unchanged proves
    // that the refused click did nothing.
    click(w.BitBtn7);
    w.Image1->setPicture(QImage());
    click(w.BitBtn5); // refused: nothing at all
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是 A"));
    QCOMPARE(shownQuestion(w), 0);
    QCOMPARE(CurrentNumber, 1);

    // Started on question 1, BOF is set at once.
    w.Edit_Complete->setText(QStringLiteral("1"));
    // The go-to sets BOF on arrival, so the very first step back is refused. After arriving by a
    // step, one click still reloaded the question.
    click(w.BitBtn_GoTo);
    QCOMPARE(screenOf(w), on(1));
    click(w.BitBtn7);
    click(w.BitBtn5);
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是 A"));
    QVERIFY(run.boxes().empty());
}

void TestPractice::nextOnTheLastQuestion() {
    // Starting on 29 of 30 lets a single step reach the last question.
    BankFolder bank(practiceBank(30, jet::Value::integer(29)));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);
    click(w.BitBtn6); // onto the last question by a step: EOF clear
    QCOMPARE(screenOf(w), on(30));
    QVERIFY(!w.ADOQuery1->eof());

    // Arrives once by a step and once by a go-to. Both leave EOF clear, unlike a go-to onto
    // question 1, which sets BOF at once; the second round also shows that the jump clears the EOF
    // left by the first.
    for (bool viaGoTo : {false, true}) {
        if (viaGoTo) {
            w.Edit_Complete->setText(QStringLiteral("30"));
            click(w.BitBtn_GoTo);
            QCOMPARE(screenOf(w), on(30));
            QVERIFY(!w.ADOQuery1->eof());
        }
        click(w.BitBtn7);
        w.Image1->setPicture(QImage());
        click(w.BitBtn6); // cannot move: EOF set, the last question again
        QCOMPARE(screenOf(w), on(30));
        QVERIFY(w.ADOQuery1->eof());

        click(w.BitBtn7);
        w.Image1->setPicture(QImage());
        click(w.BitBtn6); // refused
        QCOMPARE(w.Label10->text(), QStringLiteral("答案是 B"));
        QCOMPARE(shownQuestion(w), 0);
        QCOMPARE(CurrentNumber, 30);
    }
}

void TestPractice::revealShowsTheAnswer() {
    BankSpec recipe = practiceBank(10, jet::Value::integer(3));
    // Keyed by question number, so question 3 keeps its default answer.
    recipe.answers[4] = jet::Value::text(QStringLiteral(" d"));
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);
    click(w.BitBtn7);
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是 C"));
    click(w.BitBtn6);
    QCOMPARE(w.Label10->text(), QString());
    click(w.BitBtn7);
    // Two blanks, one from the label's prefix and one from the stored " d", which is neither
    // trimmed nor put in upper case.
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是  d")); // as stored
}

void TestPractice::emptyPictureLeavesThePreviousQuestion() {
    BankSpec recipe = practiceBank(20, jet::Value::integer(4));
    // Two forms of a missing picture: zero bytes for the step onto question 5, null for the go-to
    // onto question 12.
    recipe.pictures[5] = jet::Value::bytes(QByteArray());
    recipe.pictures[12] = jet::Value::null();
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);
    QCOMPARE(screenOf(w), on(4));

    // A step onto it: the number and labels change, picture and answer stay.
    click(w.BitBtn7);
    click(w.BitBtn6);
    QCOMPARE(screenOf(w), (Screen{QStringLiteral("5、"), QString(), 4, 5}));
    QCOMPARE(CurrentAnswer, support::defaultAnswer(4));
    // The reveal follows CurrentAnswer, so under the number 5 it gives D, the answer of question
    // 4.
    click(w.BitBtn7);
    QCOMPARE(w.Label10->text(), QStringLiteral("答案是 D"));

    // A go-to onto it: nothing changes but the cursor.
    w.Edit_Complete->setText(QStringLiteral("10"));
    click(w.BitBtn_GoTo);
    QCOMPARE(screenOf(w), on(10));
    // Puts an answer on the label, so that the go-to below can be seen not to clear it.
    click(w.BitBtn7);
    w.Edit_Complete->setText(QStringLiteral("12"));
    click(w.BitBtn_GoTo);
    QCOMPARE(screenOf(w), (Screen{QStringLiteral("10、"), QStringLiteral("答案是 B"), 10, 10}));
    // The cursor and CurrentNumber now differ, 12 against 10; neither can stand in for the other.
    QCOMPARE(w.ADOQuery1->recNo(), 12);
    QCOMPARE(CurrentAnswer, support::defaultAnswer(10));
    QVERIFY(run.boxes().empty());
}

void TestPractice::failedPictureGoesOn() {
    BankSpec recipe = practiceBank(20, jet::Value::integer(4));
    // Unlike a missing picture, bytes that cannot be displayed raise a box, and the number and the
    // answer still move on to this question.
    recipe.pictures[6] = jet::Value::bytes(support::notAPng());
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);

    // Go-to: the box, then the number and labels of the new question.
    w.Edit_Complete->setText(QStringLiteral("6"));
    click(w.BitBtn_GoTo);
    QCOMPARE(takeBoxes(run), QStringList{kPictureFailed});
    // takeBoxes must empty the run's list, or the box would be counted again after the steps.
    QCOMPARE(run.boxes().size(), size_t(0));
    QCOMPARE(screenOf(w), (Screen{QStringLiteral("6、"), QString(), 4, 6}));
    QCOMPARE(CurrentAnswer, support::defaultAnswer(6));

    // Steps: numbers first, then the box.
    click(w.BitBtn6);
    QCOMPARE(screenOf(w), on(7));
    click(w.BitBtn5);
    QCOMPARE(takeBoxes(run), QStringList{kPictureFailed});
    // The picture left over is now 7, from the question shown just before; after the go-to it was
    // 4.
    QCOMPARE(screenOf(w), (Screen{QStringLiteral("6、"), QString(), 7, 6}));
}

void TestPractice::endStoresTheNumberAndStartReadsItBack() {
    BankFolder bank(practiceBank(50, jet::Value::integer(37)));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    {
        // The inner scope closes the first window before the second opens on the same bank, so the
        // number can only come back through what was stored.
        MainWindowRun run(bank.folder());
        TForm_main& w = run.window();
        click(w.BitBtn1);
        click(w.BitBtn6);
        click(w.BitBtn6);
        // 37 and two steps forward.
        QCOMPARE(CurrentNumber, 39);
        click(w.BitBtn2);
        // Read through the bank's path rather than from the window, which proves that the number
        // was written.
        QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 39);
        QVERIFY(!w.BitBtn1->isHidden());
        QVERIFY(!w.BitBtn3->isHidden());
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
        QVERIFY(w.BitBtn7->isEnabled());
        QVERIFY(!w.Edit_Complete->isHidden() && w.Edit_Complete->isEnabled());
        QVERIFY(!w.BitBtn_GoTo->isHidden() && w.BitBtn_GoTo->isEnabled());
        QCOMPARE(QuizMode, ModePractice);
        QCOMPARE(screenOf(w), on(39));

        // Practice ended: go-to still jumps, BitBtn2 stores again.
        w.Edit_Complete->setText(QStringLiteral("44"));
        click(w.BitBtn_GoTo);
        QCOMPARE(screenOf(w), on(44));
        click(w.BitBtn2);
        QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 44);

        // The next start reads the number back, whatever the field held.
        w.Edit_Complete->setText(QStringLiteral("3"));
        click(w.BitBtn1);
        QCOMPARE(w.Edit_Complete->text(), QStringLiteral("44"));
        QCOMPARE(screenOf(w), on(44));
        click(w.BitBtn6);
        // Stores 45, one step on from 44, which the restart below must find.
        click(w.BitBtn2);
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    }
    // A restart finds it in the field and starts there.
    MainWindowRun again(bank.folder());
    TForm_main& w = again.window();
    // Filled while the window is being set up, before any click.
    QCOMPARE(w.Edit_Complete->text(), QStringLiteral("45"));
    click(w.BitBtn1);
    QCOMPARE(screenOf(w), on(45));
}

// A start whose question has no picture sets no number; ending that practice
// keeps the stored progress.
void TestPractice::endWithoutAShownQuestionStoresNothing() {
    BankSpec recipe = practiceBank(50, jet::Value::integer(37));
    // The very question the stored progress points to has no picture, so the start has nothing to
    // show.
    recipe.pictures[37] = jet::Value::bytes(QByteArray());
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn1);
    // 0 means that no question was reached. Ending must not write it over the stored 37, though it
    // still restores the caption of BitBtn2.
    QCOMPARE(CurrentNumber, 0);
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("结束练习"));
    click(w.BitBtn2);
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 37);
}

void TestPractice::buttonsBeforeAnyActivityDoNothing() {
    BankFolder bank(practiceBank(30, jet::Value::integer(37)));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // BitBtn6 comes twice so that a step forward is also tried after the end button. The cursor
    // must stay on row 1 throughout, although the query has rows to move to.
    for (QPushButton* button : {w.BitBtn5, w.BitBtn6, w.BitBtn7, w.BitBtn2, w.BitBtn6}) {
        click(button);
        QCOMPARE(screenOf(w), (Screen{QString(), QString(), 0, 0}));
        QCOMPARE(w.ADOQuery1->recNo(), 1);
    }
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
    QVERIFY(!w.BitBtn1->isHidden());
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 37);
    QVERIFY(run.boxes().empty());
}

// The question query could not be opened at start-up nor at the start: the
// start ends with the engine's error, previous and next do nothing.
void TestPractice::questionQueryNotOpen() {
    BankSpec recipe = practiceBank(30, jet::Value::integer(5));
    recipe.hasPictures1 = false;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // Drops the boxes raised while the window was opening, so that the count below covers the
    // start alone.
    run.boxes().clear();
    click(w.BitBtn1);
    QCOMPARE(run.boxes().size(), size_t(2)); // the query's box, then the error box
    QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
    QCOMPARE(run.boxes()[1].title, ui::applicationTitle());
    // The caption changes even though the start failed, so BitBtn2 acts as the end button below.
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("结束练习"));
    run.boxes().clear();
    click(w.BitBtn5);
    click(w.BitBtn6);
    QCOMPARE(screenOf(w), (Screen{QString(), QString(), 0, 0}));
    click(w.BitBtn2); // no number reached: nothing stored
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 5);
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
}

// Supplies main with the application object that widgets need, then runs the private slots in
// their order of declaration. The moc include after it is required because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
