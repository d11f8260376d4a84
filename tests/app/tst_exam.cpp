/*
 * Drives the mock exam of the main window by clicking its real buttons on generated banks, then
 * checks the widgets together with quiz state kept outside the window, such as CurrentNumber and
 * GivenAnswers. A typical test builds a BankFolder, opens a MainWindowRun on it, starts with
 * BitBtn3, walks the slots with BitBtn6 while answering, and hands in with BitBtn2. Slots count
 * from 1 to ExamSize but AnswerCells from 0, hence the k - 1 throughout. Tests that need a known
 * draw install a seed source before starting the exam, and cleanup removes it.
 */
#include "support_quiz.h"

#include "database/dataset/dataset.h"
#include "runtime/random.h"
#include "test_main/quiz_state.h"
#include "test_main/timage.h"

#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <array>
#include <set>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;
using support::shownQuestion;
using support::takeBoxes;

// Lets addColumn and QFETCH carry a jet::Value as test data. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(jet::Value)

namespace {

const QColor kRed(255, 0, 0);

// Clicks only what a user could press and names the button in the failure otherwise. isHidden
// reads the button's own flag, so the check works even if the window itself was never shown.
// QVERIFY2 returns from this helper only; the calling test runs on after a failure here.
void click(QPushButton* button) {
    QVERIFY2(!button->isHidden() && button->isEnabled(), qPrintable(button->objectName()));
    button->click();
}

// Maps "A" to index 0 and "D" to index 3. The letter must not be empty; one outside A to D makes
// at() throw std::out_of_range instead of picking a wrong button.
QPushButton* letterButton(TForm_main& w, const QString& letter) {
    const int i = letter.at(0).unicode() - 'A';
    return std::array<QPushButton*, 4>{w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11}.at(i);
}

bool isRed(const QLineEdit* cell) {
    return cell->palette().color(QPalette::Base) == kRed;
}

// Returns slot numbers in ascending order, not cell indexes: a red AnswerCells[19] is reported as
// 20.
QList<int> redSlots(const TForm_main& w) {
    QList<int> red;
    for (int k = 1; k <= ExamSize; ++k)
        if (isRed(w.AnswerCells[k - 1]))
            red << k;
    return red;
}

// Copies slots 1 to 20 without element 0, so one draw can be kept and compared after a new exam
// overwrites ExamQuestions.
std::vector<int> examQuestions() {
    return std::vector<int>(ExamQuestions + 1, ExamQuestions + ExamSize + 1);
}

// Visits the slots 1..20 with "下一题" from slot 1, answering each with the
// letter `choose` gives for its question ("" leaves it unanswered).
template <typename Choose> void answerAll(TForm_main& w, Choose choose) {
    for (int k = 1; k <= ExamSize; ++k) {
        // Slot 1 must be on screen when the walk begins. Both checks come before the answer, so a
        // slot that did not load ends the walk instead of being answered for the wrong question.
        QCOMPARE(CurrentNumber, k);
        QCOMPARE(shownQuestion(w), ExamQuestions[k]);
        const QString letter = choose(k, ExamQuestions[k]);
        if (!letter.isEmpty())
            click(letterButton(w, letter));
        // No step follows the last slot, so slot 20 is still on screen afterwards; handIn and
        // correctingAfterHandIn rely on that.
        if (k < ExamSize)
            click(w.BitBtn6);
    }
}

// Gives the letter after the right one, wrapping round: question 1 has answer A and gets B,
// question 4 has D and gets 'A' + 0, which is A.
QString wrongLetter(int question) {
    return QString(QChar(u'A' + question % 4)); // defaultAnswer is 'A' + (n - 1) % 4
}

} // namespace

class TestExam : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test row, even a failed one. Some of the installed lambdas capture locals by
    // reference, so one left in place would refer to variables that are gone when a later test
    // draws.
    void cleanup() { rtl::setSeedSource({}); }

    void startDrawsTwentyDistinctQuestions_data();
    void startDrawsTwentyDistinctQuestions();
    void startsDrawIndependently();
    void movingAmongTheSlots();
    void handIn_data();
    void handIn();
    void storedAnswersThatNeverMatch_data();
    void storedAnswersThatNeverMatch();
    void unusableSlotInASecondExam_data();
    void unusableSlotInASecondExam();
    void correctingAfterHandIn();
    void newExamAfterHandIn();
    void practiceAfterHandIn();
    void refusedWithFewerThanTwentyQuestions();
    void refusedWithoutTheQuestionQuery();
    void startStoppedByAnEmptyPicture();
};

// 20 is the smallest bank that starts an exam and forces the draw to use every question; the
// larger ones check that it stays within the bank.
void TestExam::startDrawsTwentyDistinctQuestions_data() {
    QTest::addColumn<int>("questions");
    QTest::newRow("exactly 20") << 20;
    QTest::newRow("21") << 21;
    QTest::newRow("50") << 50;
    QTest::newRow("84") << 84;
}

void TestExam::startDrawsTwentyDistinctQuestions() {
    QFETCH(int, questions);
    BankFolder bank(support::bankOf(questions));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    click(w.BitBtn3);

    const std::vector<int> drawn = examQuestions();
    // A set drops repeats, so 20 entries from 20 slots prove there is no duplicate. It is also
    // sorted, which makes begin and rbegin the lowest and highest question drawn.
    const std::set<int> distinct(drawn.begin(), drawn.end());
    QCOMPARE(int(distinct.size()), ExamSize);
    QVERIFY(*distinct.begin() >= 1);
    QVERIFY(*distinct.rbegin() <= questions);
    if (questions == ExamSize)
        QCOMPARE(*distinct.rbegin(), ExamSize); // every question once

    QCOMPARE(QuizMode, ModeExam);
    QCOMPARE(CurrentNumber, 1);
    QCOMPARE(w.Label9->text(), QStringLiteral("1、"));
    QCOMPARE(w.Label10->text(), QString());
    QCOMPARE(shownQuestion(w), ExamQuestions[1]);
    QCOMPARE(CorrectAnswers[1], support::defaultAnswer(ExamQuestions[1]));
    QCOMPARE(CurrentAnswer, CorrectAnswers[1]);

    QVERIFY(!w.BitBtn7->isEnabled());
    // Drawn with the platform's grey text of a disabled button; the answer
    // buttons keep their designed colour.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    QCOMPARE(w.BitBtn7->palette().color(QPalette::Disabled, QPalette::ButtonText), grey);
    QCOMPARE(w.BitBtn8->palette().color(QPalette::Active, QPalette::ButtonText),
             w.BitBtn7->palette().color(QPalette::Active, QPalette::ButtonText));
    QVERIFY(w.BitBtn8->palette().color(QPalette::Active, QPalette::ButtonText) != grey);
    QVERIFY(w.BitBtn1->isHidden());
    QVERIFY(w.BitBtn3->isHidden());
    for (QWidget* shown : std::initializer_list<QWidget*>{w.Label3, w.Label4, w.Edit1})
        QVERIFY(!shown->isHidden());
    for (QPushButton* answer : {w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11})
        QVERIFY(!answer->isHidden() && answer->isEnabled());
    // Hidden and disabled are separate states in Qt, so both are checked for the go-to controls.
    for (QWidget* goTo :
         std::initializer_list<QWidget*>{w.BitBtn_GoTo, w.Edit_Complete, w.Label_ExerciseNum})
        QVERIFY(goTo->isHidden() && !goTo->isEnabled());
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
    QVERIFY(run.boxes().empty());
}

void TestExam::startsDrawIndependently() {
    int seedCalls = 0;
    // Gives 1001 to the first exam and 1002 to the second, so the draws are repeatable, and counts
    // how often a seed is asked for.
    rtl::setSeedSource([&seedCalls] { return quint32(1000 + ++seedCalls); });
    BankFolder bank(support::bankOf(84));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    const std::vector<int> first = examQuestions();
    click(w.BitBtn2);
    click(w.BitBtn3);
    // One seed per start: handing in between the two asks for none. The comparison of the draws
    // that follows depends on order, so the same questions in other slots would also count as a
    // new draw.
    QCOMPARE(seedCalls, 2);
    QVERIFY(examQuestions() != first);
    QCOMPARE(shownQuestion(w), ExamQuestions[1]);
}

void TestExam::movingAmongTheSlots() {
    BankFolder bank(support::bankOf(40));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);

    // Slot 1: "上一题" stays and loads the question again.
    w.Label10->setText(QStringLiteral("x"));
    // The planted text and the blank picture make a reload visible: had the click done nothing,
    // Label10 would still hold "x" and shownQuestion would give 0.
    w.Image1->setPicture(QImage());
    click(w.BitBtn5);
    QCOMPARE(CurrentNumber, 1);
    QCOMPARE(w.Label9->text(), QStringLiteral("1、"));
    QCOMPARE(w.Label10->text(), QString());
    QCOMPARE(shownQuestion(w), ExamQuestions[1]);

    for (int k = 2; k <= ExamSize; ++k) {
        click(w.BitBtn6);
        QCOMPARE(CurrentNumber, k);
        QCOMPARE(w.Label9->text(), QString::number(k) + QStringLiteral("、"));
        QCOMPARE(shownQuestion(w), ExamQuestions[k]);
        QCOMPARE(CorrectAnswers[k], support::defaultAnswer(ExamQuestions[k]));
        // The query's cursor follows the question, not the slot: with question 33 drawn into slot
        // 2, recNo has to be 33 while CurrentNumber is 2.
        QCOMPARE(w.ADOQuery1->recNo(), ExamQuestions[k]);
    }

    // Slot 20: "下一题" stays and loads the question again.
    w.Label10->setText(QStringLiteral("x"));
    w.Image1->setPicture(QImage());
    click(w.BitBtn6);
    QCOMPARE(CurrentNumber, ExamSize);
    QCOMPARE(w.Label10->text(), QString());
    QCOMPARE(shownQuestion(w), ExamQuestions[ExamSize]);

    click(w.BitBtn5);
    QCOMPARE(CurrentNumber, ExamSize - 1);
    QCOMPARE(shownQuestion(w), ExamQuestions[ExamSize - 1]);
    QVERIFY(run.boxes().empty());
}

// A right slot is worth 5 points, and a slot answered wrongly or not at all turns red: 10 right
// slots give 10 * 5 = 50 points and 20 - 10 = 10 red cells.
void TestExam::handIn_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("redCount");
    QTest::newRow("no answers") << "none" << 0 << 20;
    QTest::newRow("all correct") << "correct" << 100 << 0;
    QTest::newRow("all wrong") << "wrong" << 0 << 20;
    QTest::newRow("odd slots correct, even unanswered") << "odd" << 50 << 10;
}

void TestExam::handIn() {
    QFETCH(QString, pattern);
    QFETCH(int, score);
    QFETCH(int, redCount);
    BankFolder bank(support::bankOf(30));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    w.Edit1->setText(QStringLiteral("林小岫"));
    // The lambda's return type is deduced, so each return must yield a QString; the empty one
    // tells answerAll to click no letter.
    answerAll(w, [&](int slot, int question) {
        if (pattern == "correct" || (pattern == "odd" && slot % 2 == 1))
            return support::defaultAnswer(question);
        if (pattern == "wrong")
            return wrongLetter(question);
        return QString();
    });
    // A cell shows the stored letter behind three blanks, but stays wholly empty for an unanswered
    // slot.
    for (int k = 1; k <= ExamSize; ++k)
        QCOMPARE(w.AnswerCells[k - 1]->text(),
                 GivenAnswers[k].isEmpty() ? QString() : QStringLiteral("   ") + GivenAnswers[k]);

    click(w.BitBtn2);

    QCOMPARE(w.Label5->text(), QString::number(score));
    QCOMPARE(redSlots(w).size(), redCount);
    // The count alone could be right with the wrong cells marked, so this confirms that the ten
    // red ones are the unanswered even slots.
    if (pattern == "odd")
        for (int k : redSlots(w))
            QCOMPARE(k % 2, 0);
    // Handed in: the start buttons and the answer are back, the rest stays.
    QVERIFY(w.BitBtn7->isEnabled());
    QVERIFY(!w.BitBtn1->isHidden());
    QVERIFY(!w.BitBtn3->isHidden());
    for (QPushButton* answer : {w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11})
        QVERIFY(!answer->isHidden() && answer->isEnabled());
    QVERIFY(w.Edit_Complete->isHidden());
    QCOMPARE(w.Edit1->text(), QStringLiteral("林小岫"));
    // Mode, slot and caption stay as they were, so the window can still take a changed letter and
    // a second hand-in, as correctingAfterHandIn does.
    QCOMPARE(QuizMode, ModeExam);
    QCOMPARE(CurrentNumber, ExamSize);
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));

    // "本题答案" now shows the answer of the question on screen.
    click(w.BitBtn7);
    QCOMPARE(w.Label10->text(),
             QStringLiteral("答案是 ") + support::defaultAnswer(ExamQuestions[ExamSize]));
    QVERIFY(run.boxes().empty());
}

// Answers are compared exactly: the candidate's "A" never matches these.
void TestExam::storedAnswersThatNeverMatch_data() {
    // The text rows are values that a comparison ignoring case or trimming blanks would take for
    // "A"; the null row covers a question with no answer stored.
    QTest::addColumn<jet::Value>("stored");
    QTest::newRow("lower case") << jet::Value::text(QStringLiteral("a"));
    QTest::newRow("blank in front") << jet::Value::text(QStringLiteral(" A"));
    QTest::newRow("blank after") << jet::Value::text(QStringLiteral("A "));
    QTest::newRow("null") << jet::Value::null();
}

void TestExam::storedAnswersThatNeverMatch() {
    QFETCH(jet::Value, stored);
    BankSpec recipe = support::bankOf(20);
    // The bank has exactly 20 questions and all get the same stored value, so every slot is
    // compared with it whatever the draw.
    for (int n = 1; n <= 20; ++n)
        recipe.answers[n] = stored;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    answerAll(w, [](int, int) { return QStringLiteral("A"); });
    click(w.BitBtn2);
    QCOMPARE(w.Label5->text(), QStringLiteral("0"));
    QCOMPARE(redSlots(w).size(), 20);
}

// Two causes times four letters make 8 rows. One of the letters equals the answer the slot held in
// the first exam; if that answer were still used, its row would score 100 instead of 95.
void TestExam::unusableSlotInASecondExam_data() {
    QTest::addColumn<QString>("unusable");
    QTest::addColumn<QString>("letter");
    for (const char* unusable : {"null answer", "empty picture"})
        for (const char* letter : {"A", "B", "C", "D"})
            QTest::addRow("%s, %s", unusable, letter) << unusable << letter;
}

// In a second exam the question without a usable answer lies in a slot
// that held another question in the first: whatever letter the candidate
// gives there, the slot counts as wrong.
void TestExam::unusableSlotInASecondExam() {
    QFETCH(QString, unusable);
    QFETCH(QString, letter);
    quint32 draws = 0;
    // Gives seeds 501 and 502. The test first makes both draws itself, then sets the counter back
    // to 0 so that the program's two starts get the same seeds and draw the same questions.
    rtl::setSeedSource([&draws] { return quint32(500 + ++draws); });
    rand_t first, second;
    ShuffleNumbers(first, ExamSize);
    ShuffleNumbers(second, ExamSize);
    draws = 0;
    int slot = 0;
    // Takes the first suitable slot. The question must not be in slot 1 of either exam, since a
    // start stops early on an empty first picture. It must also differ from what slot k held
    // before, or there would be no other answer left over to mistake for its own.
    for (int k = 2; k <= ExamSize && !slot; ++k)
        if (second[k] != first[k] && second[k] != first[1])
            slot = k;
    QVERIFY(slot);
    const int question = second[slot];

    // With exactly 20 questions both exams contain every question, so the unusable one is sure to
    // come up.
    BankSpec recipe = support::bankOf(ExamSize);
    if (unusable == "null answer")
        recipe.answers[question] = jet::Value::null();
    else
        recipe.pictures[question] = jet::Value::bytes(QByteArray());
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    click(w.BitBtn3);
    // Confirms the prediction: the program drew the same order as the test's own first shuffle.
    // Element 0 is skipped because slots start at 1.
    QCOMPARE(examQuestions(), std::vector<int>(first.begin() + 1, first.end()));
    // Visits the remaining slots so that they load their answers; the check below shows that the
    // chosen slot now holds the answer of its first question.
    for (int k = 2; k <= ExamSize; ++k)
        click(w.BitBtn6);
    QCOMPARE(CorrectAnswers[slot], support::defaultAnswer(first[slot]));
    // Handing in brings back BitBtn3, which is hidden while an exam runs and which click would
    // otherwise report.
    click(w.BitBtn2);

    click(w.BitBtn3);
    QCOMPARE(examQuestions(), std::vector<int>(second.begin() + 1, second.end()));
    for (int k = 1; k <= ExamSize; ++k) {
        if (k > 1)
            click(w.BitBtn6);
        QCOMPARE(CurrentNumber, k);
        // Nineteen slots get the right letter and the chosen one the letter under test, so the
        // result must be 19 * 5 = 95 with that slot alone in red.
        click(letterButton(w, k == slot ? letter : support::defaultAnswer(ExamQuestions[k])));
    }
    click(w.BitBtn2);
    QCOMPARE(w.Label5->text(), QStringLiteral("95"));
    QCOMPARE(redSlots(w), QList<int>{slot});
}

void TestExam::correctingAfterHandIn() {
    BankFolder bank(support::bankOf(30));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    // Only slot 20 is wrong, and answerAll ends on it, so it can be corrected without moving.
    answerAll(w, [](int slot, int question) {
        return slot == 20 ? wrongLetter(question) : support::defaultAnswer(question);
    });
    click(w.BitBtn2);
    QCOMPARE(w.Label5->text(), QStringLiteral("95"));
    QCOMPARE(redSlots(w), QList<int>{20});

    // Slot 20 is on screen: choose "C", then the right letter.
    click(w.BitBtn10);
    // The second click replaces the first: the cell must show one letter, not two. Where C is the
    // right letter, both clicks give the same one.
    click(letterButton(w, support::defaultAnswer(ExamQuestions[20])));
    QCOMPARE(w.AnswerCells[19]->text(),
             QStringLiteral("   ") + support::defaultAnswer(ExamQuestions[20]));
    click(w.BitBtn2);
    QCOMPARE(w.Label5->text(), QStringLiteral("100"));
    QCOMPARE(redSlots(w), QList<int>{20}); // no cell turns back
}

void TestExam::newExamAfterHandIn() {
    BankFolder bank(support::bankOf(30));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    w.Edit1->setText(QStringLiteral("林小岫"));
    // Three slots get "D" and the other 17 nothing, so at least 17 cells are red whatever the
    // draw, and the new start has something to clear.
    answerAll(w, [](int slot, int) { return slot <= 3 ? QStringLiteral("D") : QString(); });
    click(w.BitBtn2);
    QVERIFY(!redSlots(w).isEmpty());

    click(w.BitBtn3);
    QCOMPARE(CurrentNumber, 1);
    QCOMPARE(w.Label9->text(), QStringLiteral("1、"));
    QCOMPARE(shownQuestion(w), ExamQuestions[1]);
    QCOMPARE(w.Edit1->text(), QString());
    QCOMPARE(w.Label5->text(), QString());
    QVERIFY(redSlots(w).isEmpty());
    for (int k = 1; k <= ExamSize; ++k) {
        QCOMPARE(w.AnswerCells[k - 1]->text(), QString());
        // Compares with the application's own base colour, because "not red" would also accept
        // some other leftover colour.
        QCOMPARE(w.AnswerCells[k - 1]->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        QVERIFY(GivenAnswers[k].isEmpty());
    }
}

void TestExam::practiceAfterHandIn() {
    BankFolder bank(support::bankOf(30));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    w.Edit1->setText(QStringLiteral("林小岫"));
    click(w.BitBtn9);
    click(w.BitBtn2);
    // The draw is not seeded here, so the score is 5 or 0 depending on whether slot 1's answer is
    // B. The test keeps what it finds and expects the practice to leave it alone.
    const QString score = w.Label5->text();
    const QList<int> red = redSlots(w);

    click(w.BitBtn1);
    QCOMPARE(QuizMode, ModePractice);
    for (QPushButton* answer : {w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11})
        QVERIFY(answer->isHidden() && !answer->isEnabled());
    QVERIFY(!w.Edit_Complete->isHidden() && w.Edit_Complete->isEnabled());
    QCOMPARE(w.Edit1->text(), QStringLiteral("林小岫"));
    QVERIFY(!w.Edit1->isHidden() && !w.Label3->isHidden() && !w.Label4->isHidden());
    QCOMPARE(w.Label5->text(), score);
    QCOMPARE(redSlots(w), red);
    QCOMPARE(w.AnswerCells[0]->text(), QStringLiteral("   B"));
    // The stored progress 37 lies beyond this bank: the practice is on its last question.
    QCOMPARE(CurrentNumber, 30);
    QCOMPARE(shownQuestion(w), 30);
    // The practice's BitBtn2 ends the practice and stores its number.
    click(w.BitBtn2);
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 30);
}

void TestExam::refusedWithFewerThanTwentyQuestions() {
    BankFolder bank(support::bankOf(19));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    click(w.BitBtn3);
    // takeBoxes empties the record, so the check at the end covers only boxes raised after the
    // refusal.
    QCOMPARE(takeBoxes(run),
             QStringList{QStringLiteral("提示|题库中的题目不足20道，无法进行模拟考试。")});
    QCOMPARE(QuizMode, ModePractice);
    QVERIFY(!w.BitBtn3->isHidden() && !w.BitBtn1->isHidden());
    QVERIFY(w.BitBtn8->isHidden());
    QVERIFY(w.Edit1->isHidden());
    QVERIFY(w.BitBtn7->isEnabled());
    QCOMPARE(shownQuestion(w), 0);
    // Nothing has started: the shared buttons still do nothing.
    click(w.BitBtn6);
    click(w.BitBtn2);
    QCOMPARE(w.Label9->text(), QString());
    // 37 is the fixture's stored progress; finding it unchanged shows that BitBtn2 saved nothing.
    QCOMPARE(support::storedProgress(bank.bankPath(), support::defaultPassword()), 37);
    QVERIFY(run.boxes().empty());
}

void TestExam::refusedWithoutTheQuestionQuery() {
    BankSpec recipe = support::bankOf(30);
    recipe.hasPictures1 = false;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    const QStringList atStartUp = takeBoxes(run);
    QCOMPARE(atStartUp.size(), 1); // the query's own box
    click(w.BitBtn3);
    // Comparing whole lists also pins the number of boxes: an extra one about too few questions
    // would make them differ.
    QCOMPARE(takeBoxes(run), atStartUp); // the same box again, nothing else
    QCOMPARE(QuizMode, ModePractice);
    QVERIFY(!w.BitBtn3->isHidden());
    QVERIFY(w.BitBtn8->isHidden());
    QVERIFY(w.Edit1->isHidden());
    QVERIFY(ShuffleBuffer.isEmpty());
}

// The first exam question has no picture: the start stops before it sets the
// slot. The answer buttons then have no slot to write, and moving goes to
// slot 1 instead of indexing outside the 20 slots.
void TestExam::startStoppedByAnEmptyPicture() {
    const quint32 seed = 4242;
    // With a constant seed the test's own draw equals the program's, as long as both draw from 50
    // questions. That tells in advance which question lands in slot 1.
    rtl::setSeedSource([seed] { return seed; });
    rand_t draw;
    ShuffleNumbers(draw, 50);
    const int first = draw[1];
    // The practice question needs a picture and must differ from the first exam question, so 38 is
    // used when the draw starts with 37. Both lie above 20, outside the exam slots.
    const int progress = first == 37 ? 38 : 37;

    BankSpec recipe = support::bankOf(50);
    recipe.completeNum = jet::Value::integer(progress);
    recipe.pictures[first] = jet::Value::bytes(QByteArray());
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // A practice first leaves CurrentNumber at 37 or 38 with that picture on screen; the stopped
    // exam start must leave both untouched.
    click(w.BitBtn1);
    QCOMPARE(CurrentNumber, progress);
    click(w.BitBtn2);

    click(w.BitBtn3);
    QCOMPARE(QuizMode, ModeExam);
    QCOMPARE(ExamQuestions[1], first);
    QCOMPARE(CurrentNumber, progress);
    QCOMPARE(shownQuestion(w), progress);

    // CurrentNumber is still 37 or 38, so the letter has no slot to go to, and all 20 answers and
    // cells must stay empty.
    click(w.BitBtn8);
    for (int k = 1; k <= ExamSize; ++k) {
        QVERIFY(GivenAnswers[k].isEmpty());
        QCOMPARE(w.AnswerCells[k - 1]->text(), QString());
    }

    click(w.BitBtn5);
    QCOMPARE(CurrentNumber, 1);
    QCOMPARE(w.Label9->text(), QStringLiteral("1、"));
    QCOMPARE(shownQuestion(w), progress); // slot 1 has no picture
    click(w.BitBtn6);
    QCOMPARE(CurrentNumber, 2);
    QCOMPARE(shownQuestion(w), ExamQuestions[2]);
    click(w.BitBtn11);
    QCOMPARE(GivenAnswers[2], QStringLiteral("D"));
    // An empty picture raises no box, neither at the start nor on the return to slot 1.
    QVERIFY(run.boxes().empty());
}

// Supplies main with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestExam)
#include "tst_exam.moc"
