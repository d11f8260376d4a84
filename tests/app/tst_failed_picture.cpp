// A question whose picture cannot be shown still is the question under the
// cursor: after the box the previous picture stays on screen, but the number,
// the answer "本题答案" reveals and the answer an exam slot is scored against
// are all its own.

#include "support_quiz.h"

#include "runtime/random.h"
#include "test_main/quiz_state.h"

#include <QtTest>

#include <array>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;
using support::shownQuestion;
using support::takeBoxes;

namespace {

// Written the way takeBoxes renders a box, with title and text joined by "|".
const QString kPictureFailed = QStringLiteral("提示|图片显示失败!");
constexpr int kFailing = 3; // the question whose picture is no PNG

// Names a button the user could not press and leaves it unclicked. The failure ends this helper
// only, so the calling test goes on.
void click(QPushButton* button) {
    QVERIFY2(!button->isHidden() && button->isEnabled(), qPrintable(button->objectName()));
    button->click();
}

// "A" gives index 0 and "D" index 3; at() throws for other letters, and the string must not be
// empty.
QPushButton* letterButton(TForm_main& w, const QString& letter) {
    const int i = letter.at(0).unicode() - 'A';
    return std::array<QPushButton*, 4>{w.BitBtn8, w.BitBtn9, w.BitBtn10, w.BitBtn11}.at(i);
}

// 20 questions, practice starting at `start`, question 3's picture a JPEG.
BankSpec bankWithFailingPicture(int start) {
    BankSpec recipe = support::bankOf(20);
    // The stored progress decides which question a practice opens with.
    recipe.completeNum = jet::Value::integer(start);
    recipe.pictures[kFailing] = jet::Value::bytes(support::notAPng());
    return recipe;
}

} // namespace

class TestFailedPicture : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rtl::setSeedSource({}); }

    void practiceRevealsItsOwnAnswer_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("way"); // the buttons that reach question 3
        QTest::addColumn<int>("picture"); // the question whose picture stays on screen
        // The last column is the last question that could be shown: going 1, 2, 3 leaves picture 2
        // on screen, going 5, 4, 3 leaves picture 4, and jumping from 8 leaves picture 8.
        QTest::newRow("下一题 from 1") << 1 << "next next" << 2;
        QTest::newRow("上一题 from 5") << 5 << "previous previous" << 4;
        QTest::newRow("转到 from 8") << 8 << "go-to" << 8;
    }
    void practiceRevealsItsOwnAnswer() {
        QFETCH(int, start);
        QFETCH(QString, way);
        QFETCH(int, picture);
        BankFolder bank(bankWithFailingPicture(start));
        QVERIFY2(bank.isValid(), qPrintable(bank.error()));
        MainWindowRun run(bank.folder());
        TForm_main& w = run.window();

        click(w.BitBtn1);
        QCOMPARE(shownQuestion(w), start);
        // Each word stands for one click; a word other than "next" or "previous" takes the go-to
        // branch, which types 3 and jumps.
        for (const QString& step : way.split(QLatin1Char(' '))) {
            if (step == QLatin1String("next")) {
                click(w.BitBtn6);
            } else if (step == QLatin1String("previous")) {
                click(w.BitBtn5);
            } else {
                w.Edit_Complete->setText(QString::number(kFailing));
                click(w.BitBtn_GoTo);
            }
        }
        // Exactly one box: the questions passed on the way show normally, and only arriving at
        // question 3 fails.
        QCOMPARE(takeBoxes(run), QStringList{kPictureFailed});
        QCOMPARE(CurrentNumber, kFailing);
        QCOMPARE(w.Label9->text(), QStringLiteral("3、"));
        QCOMPARE(shownQuestion(w), picture);

        click(w.BitBtn7);
        // Question 3 has answer C, while questions 2, 4 and 8 have B, D and D, so an answer left
        // over from the picture on screen would be noticed in each row.
        QCOMPARE(w.Label10->text(), QStringLiteral("答案是 ") + support::defaultAnswer(kFailing));
        QVERIFY(run.boxes().empty());
    }

    void examScoresItAgainstItsOwnAnswer_data() {
        QTest::addColumn<QString>("letter"); // given for question 3
        for (const char* letter : {"A", "B", "C", "D"})
            QTest::newRow(letter) << letter;
    }
    void examScoresItAgainstItsOwnAnswer() {
        QFETCH(QString, letter);
        // The fixed seed keeps question 3 in the same slot for all four letters. The check after
        // the loop makes sure it is not slot 1, where no earlier question of the exam could leave
        // its answer behind.
        rtl::setSeedSource([] { return quint32(2024); });
        // With 20 questions in the bank, an exam of 20 is sure to include question 3.
        BankFolder bank(bankWithFailingPicture(1));
        QVERIFY2(bank.isValid(), qPrintable(bank.error()));
        MainWindowRun run(bank.folder());
        TForm_main& w = run.window();

        click(w.BitBtn3);
        int slot = 0;
        for (int k = 1; k <= ExamSize; ++k) {
            if (k > 1)
                click(w.BitBtn6);
            const int question = ExamQuestions[k];
            if (question == kFailing) {
                slot = k;
                // takeBoxes also clears the record, so this check and the empty one after the loop
                // together prove that no other slot raised a box.
                QCOMPARE(takeBoxes(run), QStringList{kPictureFailed});
                QCOMPARE(w.Label9->text(), QString::number(k) + QStringLiteral("、"));
                QCOMPARE(CorrectAnswers[k], support::defaultAnswer(kFailing));
                click(letterButton(w, letter));
            } else {
                QCOMPARE(shownQuestion(w), question);
                click(letterButton(w, support::defaultAnswer(question)));
            }
        }
        QVERIFY(slot > 1); // the failing question follows another one
        QVERIFY(run.boxes().empty());

        click(w.BitBtn2);
        // The other 19 slots are right, so the score rests on question 3: C gives 20 * 5 = 100,
        // while A, B and D give 19 * 5 = 95.
        const bool right = letter == support::defaultAnswer(kFailing);
        QCOMPARE(w.Label5->text(), right ? QStringLiteral("100") : QStringLiteral("95"));
    }
};

QTEST_MAIN(TestFailedPicture)
#include "tst_failed_picture.moc"
