/*
 * Checks the global quiz state and the answer card, the 20 answer cells in the main window. One
 * bank serves the whole class, while init and cleanup give each test its own window that has just
 * gone through start-up. Slot k of the card has its answer in Edit(k + 1) and its number in Edit(k
 * + 21), so the answers fill Edit(2) to Edit(21) and the numbers Edit(22) to Edit(41). A wrong
 * answer is marked by the cell's background colour, apart from its text, and the tests check the
 * two separately.
 */
#include "support_banks.h"

#include "test_main/quiz_state.h"

#include <QApplication>
#include <QtTest>
#include <memory>

using support::BankFolder;
using support::MainWindowRun;

namespace {

QColor cellColour(const QLineEdit* cell) {
    return cell->palette().color(QPalette::Base);
}
// The application's own Base colour is the reference for an unmarked cell, so the tests do not
// depend on the desktop's theme.
QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}
const QColor kRed(255, 0, 0);

} // namespace

class TestQuizState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void valuesAtLoad();
    void afterStartUp();
    void stateUntouchedWhenStartUpEnds();
    void showGivenAnswer_data();
    void showGivenAnswer();
    void laterAnswerReplacesEarlier();
    void markAnswerWrongKeepsText();
    void redStaysUntilCardCleared();
    void clearAnswerCard();
    void prepareAnswerCardKeepsColours();

private:
    // Declared before run_ and therefore destroyed after it: the bank's folder must outlast the
    // window that works on it.
    std::unique_ptr<BankFolder> bank_;
    std::unique_ptr<MainWindowRun> run_;
    // Valid while run_ is set, that is from init until cleanup or an earlier reset inside a test.
    TForm_main& window() { return run_->window(); }
};

void TestQuizState::initTestCase() {
    bank_ = std::make_unique<BankFolder>();
    // A failure here makes QtTest skip the test functions, so none of them runs on a missing bank.
    QVERIFY2(bank_->isValid(), qPrintable(bank_->error()));
}

void TestQuizState::cleanupTestCase() {
    bank_.reset();
}

void TestQuizState::init() {
    run_ = std::make_unique<MainWindowRun>(bank_->folder());
    // Start-up on a good bank raises no box. If one appears, QtTest does not run the test
    // function, and the message names the boxes.
    QVERIFY2(run_->boxes().empty(), qPrintable(run_->describeBoxes()));
}

void TestQuizState::cleanup() {
    run_.reset();
}

// init has already run a start-up that fills these globals, so they are put back to their load
// values first. The loop includes element 0, which the slots, counted from 1, do not use.
void TestQuizState::valuesAtLoad() {
    ResetQuizStateToLoad();
    QCOMPARE(QuizMode, 0);
    QCOMPARE(CurrentNumber, 0);
    for (int i = 0; i <= ExamSize; ++i) {
        QCOMPARE(ExamQuestions[i], 0);
        QVERIFY(CorrectAnswers[i].isEmpty());
        QVERIFY(GivenAnswers[i].isEmpty());
    }
    QVERIFY(CurrentAnswer.isEmpty());
    QVERIFY(ProgramVersion.isEmpty());
    QVERIFY(ShuffleBuffer.isEmpty());
}

void TestQuizState::afterStartUp() {
    QCOMPARE(QuizMode, ModePractice);
    QCOMPARE(CurrentNumber, 0);
    QCOMPARE(ProgramVersion, QStringLiteral("1.1"));
    QVERIFY(CurrentAnswer.isEmpty());
    QVERIFY(ShuffleBuffer.isEmpty());
    // For k = 1 the empty answer cell is Edit(2) and the number cell Edit(22) holds "   1"; for k
    // = 20 they are Edit(21) and Edit(41) with "  20". The numbers are padded on the left to four
    // characters.
    for (int k = 1; k <= ExamSize; ++k) {
        QCOMPARE(ExamQuestions[k], k);
        QVERIFY(CorrectAnswers[k].isEmpty());
        QVERIFY(GivenAnswers[k].isEmpty());
        QLineEdit* cell = window().Edit(k + 1);
        QVERIFY(cell->text().isEmpty());
        QVERIFY(cell->isReadOnly());
        QCOMPARE(cellColour(cell), windowColour());
        QCOMPARE(window().Edit(k + 21)->text(), QStringLiteral("%1").arg(k, 4));
    }
}

void TestQuizState::stateUntouchedWhenStartUpEnds() {
    // No bank: start-up ends after setting the version, before the quiz state.
    run_.reset();
    QTemporaryDir empty;
    MainWindowRun run(empty.path());
    QVERIFY(run.terminated());
    QCOMPARE(ProgramVersion, QStringLiteral("1.1"));
    QCOMPARE(QuizMode, 0);
    // The start-up in init had set this element to 1, so a 0 also shows that the state does not
    // leak from one run into the next.
    QCOMPARE(ExamQuestions[1], 0);
    // Read-only belongs to the part of start-up that was not reached. The local run is asked
    // because run_ is empty by now, so window() must not be called.
    QVERIFY(!run.window().Edit(2)->isReadOnly());
}

void TestQuizState::showGivenAnswer_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("edit"); // 0: no cell changes

    QTest::newRow("slot 1") << 1 << "A" << 2;
    QTest::newRow("slot 10, end of the first row") << 10 << "B" << 11;
    QTest::newRow("slot 11, start of the second row") << 11 << "C" << 12;
    QTest::newRow("slot 20") << 20 << "D" << 21;
    // Outside 1 to 20 nothing may be written. Counting on by k + 1, slot 21 would hit Edit(22),
    // the number cell of slot 1.
    QTest::newRow("slot 0") << 0 << "A" << 0;
    QTest::newRow("slot 21") << 21 << "A" << 0;
    QTest::newRow("negative slot") << -5 << "A" << 0;
}

void TestQuizState::showGivenAnswer() {
    QFETCH(int, slot);
    QFETCH(QString, letter);
    QFETCH(int, edit);

    ShowGivenAnswer(window(), slot, letter);
    // Looks at all 40 cells, so a letter that lands in a wrong cell is found too. Cells from 22 on
    // must keep their numbers: n = 22 expects "   1".
    for (int n = 2; n <= 41; ++n) {
        QString expected;
        if (n == edit)
            expected = QStringLiteral("   ") + letter;
        else if (n >= 22)
            expected = QStringLiteral("%1").arg(n - 21, 4);
        QCOMPARE(window().Edit(n)->text(), expected);
    }
    // The card is only a view: the given answers are the handlers' business.
    for (int k = 1; k <= ExamSize; ++k)
        QVERIFY(GivenAnswers[k].isEmpty());
}

void TestQuizState::laterAnswerReplacesEarlier() {
    ShowGivenAnswer(window(), 7, QStringLiteral("C"));
    ShowGivenAnswer(window(), 7, QStringLiteral("A"));
    QCOMPARE(window().Edit(8)->text(), QStringLiteral("   A"));
}

void TestQuizState::markAnswerWrongKeepsText() {
    ShowGivenAnswer(window(), 3, QStringLiteral("B"));
    MarkAnswerWrong(window(), 3);
    // Slot 15 has no answer; marking works on an empty cell as well.
    MarkAnswerWrong(window(), 15);
    MarkAnswerWrong(window(), 0);  // outside the card: nothing
    MarkAnswerWrong(window(), 21); // outside the card: nothing
    for (int k = 1; k <= ExamSize; ++k) {
        const bool wrong = k == 3 || k == 15;
        QCOMPARE(cellColour(window().Edit(k + 1)), wrong ? kRed : windowColour());
    }
    QCOMPARE(window().Edit(4)->text(), QStringLiteral("   B"));
    QVERIFY(window().Edit(4)->isReadOnly());
    QCOMPARE(cellColour(window().Edit(24)), windowColour()); // its number cell is untouched
}

// Writing an answer changes the text alone, so the colour outlasts it, and marking the same slot
// twice is harmless.
void TestQuizState::redStaysUntilCardCleared() {
    MarkAnswerWrong(window(), 5);
    ShowGivenAnswer(window(), 5, QStringLiteral("D"));
    MarkAnswerWrong(window(), 5);
    QCOMPARE(cellColour(window().Edit(6)), kRed);
    QCOMPARE(window().Edit(6)->text(), QStringLiteral("   D"));
}

void TestQuizState::clearAnswerCard() {
    // Gives every slot both a letter and the red colour, so that clearing has to undo the two in
    // each cell.
    for (int k = 1; k <= ExamSize; ++k) {
        ShowGivenAnswer(window(), k, QStringLiteral("A"));
        MarkAnswerWrong(window(), k);
    }
    ClearAnswerCard(window());
    for (int k = 1; k <= ExamSize; ++k) {
        QLineEdit* cell = window().Edit(k + 1);
        QVERIFY(cell->text().isEmpty());
        QCOMPARE(cellColour(cell), windowColour());
        QVERIFY(cell->isReadOnly());
        // The number cells are not part of what is cleared.
        QCOMPARE(window().Edit(k + 21)->text(), QStringLiteral("%1").arg(k, 4));
    }
}

// Preparing the card empties the text but leaves the colour, unlike ClearAnswerCard. Code that
// needs an unmarked card cannot rely on preparing alone.
void TestQuizState::prepareAnswerCardKeepsColours() {
    MarkAnswerWrong(window(), 9);
    ShowGivenAnswer(window(), 9, QStringLiteral("C"));
    PrepareAnswerCard(window());
    QVERIFY(window().Edit(10)->text().isEmpty());
    QCOMPARE(cellColour(window().Edit(10)), kRed);
}

QTEST_MAIN(TestQuizState)
#include "tst_quiz_state.moc"
