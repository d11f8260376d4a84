/*
 * Runs the step that puts the current question on screen against small banks whose pictures and
 * answers the tests choose. A BankSpec becomes a BankFolder, a MainWindowRun starts the window on
 * it, MoveToRecord picks the record and ShowCurrentQuestion shows it. The result code, the
 * picture, the message boxes and the globals CurrentAnswer and CorrectAnswers are then compared.
 * Those globals and the boxes carry over from one step to the next, so a test sets or empties them
 * before the step it measures.
 */
#include "support_quiz.h"

#include "database/dataset/dataset.h"
#include "test_main/question_display.h"
#include "test_main/quiz_state.h"
#include "test_main/timage.h"

#include <QBuffer>
#include <QtTest>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;
using support::shownQuestion;
using support::takeBoxes;

namespace {

// Compared whole with an entry from takeBoxes, so the part before the bar and the part after it
// must both match exactly.
const QString kPictureFailed = QStringLiteral("提示|图片显示失败!");

} // namespace
// QFETCH and addColumn need these types known to the meta-type system. The macro has to stand
// outside any namespace and above the first column that uses the type.
Q_DECLARE_METATYPE(ShowResult)
Q_DECLARE_METATYPE(jet::Value)

class TestQuestionDisplay : public QObject {
    Q_OBJECT
private slots:
    void showsOrKeepsTheQuestion_data();
    void showsOrKeepsTheQuestion();
    void withoutAnOpenQuery();
    void bankWithoutQuestions();
    void newPictureIsPaintedBeforeReturning();
    void pictureAtNaturalSizeFromTheCorner_data();
    void pictureAtNaturalSizeFromTheCorner();
    void picturesOfOneSizeFollowEachOther();
};

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counts from construction on and is not reset, so the filter must be installed after the
    // paints that should not count.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget; true would swallow the paint and the
        // picture would not be drawn.
        return false;
    }
};

} // namespace

// Question 1 is shown first; then question 2, with the picture and answer
// given here, for exam slot `slot` (0: outside an exam).
void TestQuestionDisplay::showsOrKeepsTheQuestion_data() {
    QTest::addColumn<jet::Value>("picture");
    QTest::addColumn<jet::Value>("answer");
    QTest::addColumn<int>("slot");
    QTest::addColumn<ShowResult>("result");
    QTest::addColumn<int>("shown");          // question whose picture is on screen
    QTest::addColumn<QString>("current");    // CurrentAnswer afterwards
    QTest::addColumn<QString>("slotAnswer"); // CorrectAnswers[slot] afterwards

    // This picture belongs to question 2, which lets shownQuestion tell it from question 1's when
    // the picture was kept.
    const jet::Value png = jet::Value::bytes(support::questionPng(2));
    const jet::Value b = jet::Value::text(QStringLiteral("B"));
    const QByteArray good = support::questionPng(2);

    // With slot 0 the slotAnswer column is not compared; "old" merely fills it.
    QTest::newRow("shown") << png << b << 0 << ShowResult::Shown << 2 << "B"
                           << "old";
    QTest::newRow("shown for a slot") << png << b << 7 << ShowResult::Shown << 2 << "B"
                                      << "B";
    // The leading blank and the lower case must come through untouched: the answer is neither
    // trimmed nor turned into "B".
    QTest::newRow("answer kept as stored")
        << png << jet::Value::text(QStringLiteral(" b")) << 7 << ShowResult::Shown << 2 << " b"
        << " b";
    QTest::newRow("Null answer keeps the answers")
        << png << jet::Value() << 7 << ShowResult::Shown << 2 << "A"
        << "old";
    // An empty picture stops everything: picture 1, answer "A" and the slot's "old" all stay, and
    // no box appears. The Failed rows below differ in taking over the new answer.
    QTest::newRow("empty picture")
        << jet::Value::bytes(QByteArray()) << b << 7 << ShowResult::EmptyPicture << 1 << "A"
        << "old";
    QTest::newRow("Null picture") << jet::Value() << b << 7 << ShowResult::EmptyPicture << 1 << "A"
                                  << "old";
    // A picture that does not decode: the previous picture stays, the
    // answers become this question's.
    QTest::newRow("JPEG") << jet::Value::bytes(support::notAPng()) << b << 7 << ShowResult::Failed
                          << 1 << "B"
                          << "B";
    QTest::newRow("JPEG, no slot")
        << jet::Value::bytes(support::notAPng()) << b << 0 << ShowResult::Failed << 1 << "B"
        << "old";
    // The chunk that closes a PNG is 12 bytes long, so cutting 20 also reaches into the one before
    // it. The signature at the front stays intact, so looking at that alone would not catch this.
    QTest::newRow("truncated PNG") << jet::Value::bytes(good.left(good.size() - 20)) << b << 7
                                   << ShowResult::Failed << 1 << "B"
                                   << "B";
    // Three bytes in front move the PNG signature from offset 0 to 3; the picture is not searched
    // for further inside the data.
    QTest::newRow("bytes in front")
        << jet::Value::bytes(QByteArray("OLE") + good) << b << 7 << ShowResult::Failed << 1 << "B"
        << "B";
    // The picture itself is complete here, yet four extra zero bytes behind it are enough for
    // Failed.
    QTest::newRow("bytes after the end")
        << jet::Value::bytes(good + QByteArray(4, '\0')) << b << 7 << ShowResult::Failed << 1 << "B"
        << "B";
    QTest::newRow("JPEG with a Null answer keeps the answers")
        << jet::Value::bytes(support::notAPng()) << jet::Value() << 7 << ShowResult::Failed << 1
        << "A"
        << "old";
}

void TestQuestionDisplay::showsOrKeepsTheQuestion() {
    QFETCH(jet::Value, picture);
    QFETCH(jet::Value, answer);
    QFETCH(int, slot);
    QFETCH(ShowResult, result);
    QFETCH(int, shown);
    QFETCH(QString, current);
    QFETCH(QString, slotAnswer);

    // Pictures and answers are keyed by question number from 1. Replacing those of question 2
    // alone keeps question 1 a known starting point.
    BankSpec recipe = support::bankOf(2);
    recipe.pictures[2] = picture;
    recipe.answers[2] = answer;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();

    // Rows that expect "A" or picture 1 afterwards rely on this first display: "A" is question 1's
    // default answer, still in CurrentAnswer.
    QVERIFY(MoveToRecord(w, 1));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);
    QCOMPARE(shownQuestion(w), 1);
    QCOMPARE(CurrentAnswer, support::defaultAnswer(1));
    // The marker tells a slot that was left alone from one that was written. It is set for each
    // row because the array outlives the window.
    if (slot > 0)
        CorrectAnswers[slot] = QStringLiteral("old");
    // Drops whatever has been reported so far, so that the comparison below sees the boxes of
    // question 2 alone.
    takeBoxes(run);

    QVERIFY(MoveToRecord(w, 2));
    QCOMPARE(ShowCurrentQuestion(w, slot), result);
    QCOMPARE(shownQuestion(w), shown);
    QCOMPARE(CurrentAnswer, current);
    if (slot > 0)
        QCOMPARE(CorrectAnswers[slot], slotAnswer);
    QCOMPARE(takeBoxes(run),
             result == ShowResult::Failed ? QStringList{kPictureFailed} : QStringList());
    // Showing moves nothing.
    QCOMPARE(w.ADOQuery1->recNo(), 2);
}

void TestQuestionDisplay::withoutAnOpenQuery() {
    BankFolder bank(support::bankOf(3));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    QVERIFY(MoveToRecord(w, 2));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);
    takeBoxes(run);

    // Closing the query after question 2 was shown leaves its picture and answer as the state that
    // must survive.
    w.ADOQuery1->close();
    QVERIFY(!MoveToRecord(w, 1)); // silently
    QVERIFY(takeBoxes(run).isEmpty());
    // Without a record there is no answer to take over, so CurrentAnswer stays question 2's,
    // unlike a picture that does not decode, where the answer still changes.
    QCOMPARE(ShowCurrentQuestion(w, 4), ShowResult::Failed);
    QCOMPARE(takeBoxes(run), QStringList{kPictureFailed});
    QCOMPARE(shownQuestion(w), 2);
    QCOMPARE(CurrentAnswer, support::defaultAnswer(2));
}

void TestQuestionDisplay::bankWithoutQuestions() {
    BankFolder bank(support::bankOf(0));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    takeBoxes(run);
    // In an empty but open query a move succeeds for any of these numbers, in range or not, and
    // showing gives the silent EmptyPicture. A closed query, by contrast, refuses the move and
    // reports Failed with a box.
    for (int n : {1, 0, 5}) {
        QVERIFY(MoveToRecord(w, n));
        QVERIFY(w.ADOQuery1->bof() && w.ADOQuery1->eof());
        QCOMPARE(ShowCurrentQuestion(w, 1), ShowResult::EmptyPicture);
    }
    QVERIFY(takeBoxes(run).isEmpty());
    QVERIFY(!w.Image1->hasPicture());
}

// The picture is on screen before the caller's next step (a message box,
// say) runs: the window's pending painting is done inside the call.
void TestQuestionDisplay::newPictureIsPaintedBeforeReturning() {
    BankFolder bank(support::bankOf(2));
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Works off the paints still pending from the first showing; they would otherwise be counted
    // below.
    QCoreApplication::processEvents();

    PaintCounter counter;
    w.Image1->installEventFilter(&counter);
    QVERIFY(MoveToRecord(w, 2));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);
    // No event loop runs between the call and this line, so a paint that was merely queued would
    // leave the count at 0. Two would mean the control was painted twice.
    QCOMPARE(counter.paints, 1);
    w.Image1->removeEventFilter(&counter);
}

void TestQuestionDisplay::pictureAtNaturalSizeFromTheCorner_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    // The control is 754 by 320: the first size exceeds it both ways, the other two in neither, so
    // both the cutting off and the uncovered rest are tested.
    QTest::newRow("larger than the control") << QSize(1000, 400) << false;
    QTest::newRow("smaller than the control") << QSize(600, 200) << false;
    QTest::newRow("smaller, with alpha") << QSize(600, 200) << true;
}

// The picture is drawn at its own size from the top-left corner, cut off
// at the control's edges; where it is smaller the window shows through.
void TestQuestionDisplay::pictureAtNaturalSizeFromTheCorner() {
    QFETCH(QSize, size);
    QFETCH(bool, alpha);

    const QColor ink(200, 30, 40);
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(ink);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));

    BankSpec recipe = support::bankOf(1);
    recipe.pictures[1] = jet::Value::bytes(png);
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(MoveToRecord(w, 1));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);

    // Grabbing from the window instead of from Image1 brings in the background and the labels
    // lying over the picture. Coordinates in the shot count from the control's corner.
    const QImage shot = w.grab(w.Image1->geometry()).toImage();
    QCOMPARE(shot.size(), QSize(754, 320));
    const QColor window(33, 134, 231);
    const auto at = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
    QCOMPARE(at(30, 30), ink); // Label9 lies over the very corner
    // The last picture column on screen: 599 for the 600 wide picture, 753 for the 1000 wide one,
    // which is cut off there.
    QCOMPARE(at(size.width() - 1 < 754 ? size.width() - 1 : 753, 100), ink);
    // The far corner is ink for 1000 by 400 and window colour for 600 by 200; a stretched picture
    // would put ink there in both cases.
    QCOMPARE(at(753, 319), size.width() >= 754 && size.height() >= 320 ? ink : window);
    // Checks the first column past the picture, x = 600. The wider picture has no such column
    // inside the shot.
    if (size.width() < 754)
        QCOMPARE(at(size.width(), 100), window);
    if (size.height() < 320)
        QCOMPARE(at(100, size.height()), window);
}

// Questions of one size share the control's buffer: each shows its own pixels.
void TestQuestionDisplay::picturesOfOneSizeFollowEachOther() {
    const QList<QColor> inks{QColor(10, 20, 30), QColor(250, 240, 230), QColor(0, 128, 0)};
    BankSpec recipe = support::bankOf(int(inks.size()));
    for (int i = 0; i < inks.size(); ++i) {
        QImage image(754, 320, QImage::Format_RGB32);
        image.fill(inks[i]);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        recipe.pictures[i + 1] = jet::Value::bytes(png);
    }
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    // Going back from 3 to 1 also catches pixels left over from a later question, which a single
    // pass upwards would miss.
    for (int n : {1, 2, 3, 1}) {
        QVERIFY(MoveToRecord(w, n));
        QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);
        // Reads the control's own picture and not the screen, since the window is not shown in
        // this test; inks counts from 0, questions from 1.
        QCOMPARE(QColor(w.Image1->picture().pixel(100, 100)), inks[n - 1]);
    }
}

QTEST_MAIN(TestQuestionDisplay)
#include "tst_question_display.moc"
