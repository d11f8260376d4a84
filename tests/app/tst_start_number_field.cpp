/*
 * Drives the start number field Edit_Complete as a user would, with keys, clicks and input method
 * text, and checks the rules at each stage. Entering the field empties it, each typed character
 * passes a filter, Enter asks for an integer before the focus moves on, and leaving the field
 * checks for an integer and for the range 1 to 100000. FieldRun brings every test to the same
 * point, question 11 with the focus on BitBtn5. From there the boxes, the focus and CurrentNumber
 * show which check spoke up and whether a button acted.
 */
#include "support_quiz.h"

#include "test_main/quiz_state.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;
using support::takeBoxes;

namespace {

// Expected boxes, title and message joined by a bar. They are compared character by character, so
// the carriage returns and the padding blanks in kEmpty count.
const QString kNotADigit = QStringLiteral("错误提示|输入的字符不是数字，\r\r请重新输入!");
const QString kNotAnInteger = QStringLiteral("错误提示|输入的不是整数，\r\r输入错误，请重新输入!");
const QString kAbove = QStringLiteral("提示|题号不能大于100000，\r\r请重新输入。");
const QString kNotPositive = QStringLiteral("提示|题号不能小于或等于0，\r\r请重新输入。");
const QString kEmpty = QStringLiteral("提示|题号不能为空，      \r\r请重新输入。");

// Zero times gives an empty list, which is what a run without boxes must compare equal to.
QStringList repeated(int times, const QString& text) {
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << text;
    return list;
}

// One key as the keyboard delivers it: the key, the character it gives
// (empty for keys that give none) and the modifiers.
struct KeyStep {
    // Key and text are kept apart because a key can deliver a character that is not its own
    // letter: Ctrl+C arrives as Key_C with the text "\x03".
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using KeySteps = QList<KeyStep>;

KeySteps typed(const QString& characters) {
    KeySteps steps;
    for (QChar c : characters) {
        // Characters without a case below, such as "-" or a fullwidth digit, go out as an unknown
        // key but still carry their text.
        Qt::Key key = Qt::Key_unknown;
        // isDigit also accepts digits outside ASCII. Without the limit a fullwidth one would be
        // sent as Key_1.
        if (c.isDigit() && c.unicode() < 128)
            key = Qt::Key(Qt::Key_0 + c.digitValue());
        else if (c.isLetter() && c.unicode() < 128)
            key = Qt::Key(Qt::Key_A + c.toUpper().unicode() - 'A');
        else if (c == QLatin1Char('.'))
            key = Qt::Key_Period;
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        steps << KeyStep{key, QString(c)};
    }
    return steps;
}

// Returns a list of one step, so that single keys and typed() text can be joined with +.
KeySteps key(Qt::Key k, const QString& text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {KeyStep{k, text, modifiers}};
}

// Sends the keys to whatever control has the focus, as the keyboard would.
void press(const KeySteps& steps) {
    for (const KeyStep& step : steps) {
        // Looked up again for each step, because a key such as Tab or Enter may have moved the
        // focus.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::sendKeyEvent(QTest::Click, target, step.key, step.text, step.modifiers);
    }
}

// A practice on a bank of 50 started at question 10, the window active and
// the focus on "上一题".
struct FieldRun {
    // The order of the members matters: run is built from the folder of bank, and w refers to the
    // window of run.
    BankFolder bank{[] {
        BankSpec recipe = support::bankOf(50);
        // This stored number is where the practice starts and what the field shows at first.
        recipe.completeNum = jet::Value::integer(10);
        return recipe;
    }()};
    MainWindowRun run{bank.folder()};
    TForm_main& w = run.window();

    bool ready() {
        // Focus and key events depend on an active window, so nothing is clicked before the window
        // is active.
        if (!bank.isValid() || !support::showActive(w))
            return false;
        w.BitBtn1->click();
        w.BitBtn5->setFocus(Qt::TabFocusReason);
        // click() acts without moving the focus, so BitBtn5 keeps it while the number goes from 10
        // to 11.
        w.BitBtn6->click(); // away from BitBtn5's BOF: question 11
        takeBoxes(run);
        // The numbers 11, 12, 13 and 15 expected in the tests build on this starting point, so
        // each test verifies ready() first.
        return CurrentNumber == 11 && QApplication::focusWidget() == w.BitBtn5;
    }

    // Enters the field with a click (which empties it).
    void enterField() { QTest::mouseClick(w.Edit_Complete, Qt::LeftButton); }
};

} // namespace

// Needed for a KeySteps column in the test tables.
Q_DECLARE_METATYPE(KeySteps)

class TestStartNumberField : public QObject {
    Q_OBJECT
private slots:
    void enteringEmptiesTheField_data();
    void enteringEmptiesTheField();
    void keyFilter_data();
    void keyFilter();
    void enterKey_data();
    void enterKey();
    void leaveChecks_data();
    void leaveChecks();
    void windowLosingTheFocusIsNoLeave();
    void inputMethodText();
};

void TestStartNumberField::enteringEmptiesTheField_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << "click";
    QTest::newRow("tab") << "tab";
    QTest::newRow("backtab") << "backtab";
}

void TestStartNumberField::enteringEmptiesTheField() {
    QFETCH(QString, how);
    FieldRun f;
    QVERIFY(f.ready());
    // The field must hold something beforehand, or finding it empty later would prove nothing.
    QCOMPARE(f.w.Edit_Complete->text(), QStringLiteral("10"));
    if (how == "click") {
        f.enterField();
    } else if (how == "tab") {
        // BitBtn_GoTo comes directly before the field in the tab order, so a single Tab enters it.
        f.w.BitBtn_GoTo->setFocus(Qt::TabFocusReason);
        press(key(Qt::Key_Tab, QStringLiteral("\t")));
    } else {
        // Edit_Complete is last in the tab order: back from the first control.
        f.w.BitBtn2->setFocus(Qt::TabFocusReason);
        press(key(Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier));
        // Steps back over whatever controls lie between. Arriving at BitBtn2 again means a full
        // round without meeting the field; the loop then ends and the focus check below fails.
        while (QApplication::focusWidget() != f.w.Edit_Complete &&
               QApplication::focusWidget() != f.w.BitBtn2)
            press(key(Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier));
    }
    QCOMPARE(QApplication::focusWidget(), f.w.Edit_Complete);
    QCOMPARE(f.w.Edit_Complete->text(), QString());
    QVERIFY(f.run.boxes().empty());
}

void TestStartNumberField::keyFilter_data() {
    QTest::addColumn<KeySteps>("keys");
    QTest::addColumn<QString>("text");
    // How many times the kNotADigit box is expected, one for each refused key.
    QTest::addColumn<int>("rejected");

    QTest::newRow("digits") << typed("123") << "123" << 0;
    // The filter lets the full stop through. That "12.5" is no integer is found later, on Enter or
    // on leaving.
    QTest::newRow("full stop") << typed("12.5") << "12.5" << 0;
    QTest::newRow("letter") << typed("1a2") << "12" << 1;
    QTest::newRow("blank") << typed("1 2") << "12" << 1;
    QTest::newRow("minus") << typed("-3") << "3" << 1;
    QTest::newRow("fullwidth digit") << typed(QStringLiteral("１")) << "" << 1;
    // Backspace delivers a control character too, but it is let through and deletes the 3.
    QTest::newRow("backspace") << typed("123") + key(Qt::Key_Backspace, "\b") << "12" << 0;
    // Escape is refused because of the character it delivers, and the text typed so far stays.
    QTest::newRow("escape") << typed("12") + key(Qt::Key_Escape, "\x1b") << "12" << 1;
    QTest::newRow("ctrl+c") << typed("12") + key(Qt::Key_C, "\x03", Qt::ControlModifier) << "12"
                            << 1;
    QTest::newRow("ctrl+x") << typed("12") + key(Qt::Key_X, "\x18", Qt::ControlModifier) << "12"
                            << 1;
    // The test puts "99" on the clipboard, so a paste that got through would give "1299".
    QTest::newRow("ctrl+v") << typed("12") + key(Qt::Key_V, "\x16", Qt::ControlModifier) << "12"
                            << 1;
    // Home goes to the front of 123, Delete removes the 1 and leaves 23, End and Left put the
    // cursor between 2 and 3, and the 9 makes it 293. Delete passes although it carries a
    // character.
    QTest::newRow("keys without a character")
        << typed("123") + key(Qt::Key_Home) + key(Qt::Key_Delete, "\x7f") + key(Qt::Key_End) +
               key(Qt::Key_Left) + typed("9")
        << "293" << 0;
}

void TestStartNumberField::keyFilter() {
    QFETCH(KeySteps, keys);
    QFETCH(QString, text);
    QFETCH(int, rejected);
    FieldRun f;
    QVERIFY(f.ready());
    QApplication::clipboard()->setText(QStringLiteral("99"));
    f.enterField();
    press(keys);
    QCOMPARE(f.w.Edit_Complete->text(), text);
    QCOMPARE(takeBoxes(f.run), repeated(rejected, kNotADigit));
    // A refused key must not cost the field its focus, otherwise the following keys would go
    // elsewhere.
    QCOMPARE(QApplication::focusWidget(), f.w.Edit_Complete);
}

void TestStartNumberField::enterKey_data() {
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<KeySteps>("enter");
    QTest::addColumn<bool>("movesOn");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<KeySteps>("onGoTo"); // pressed next, on the focused "转到"

    const KeySteps enter = key(Qt::Key_Return, QStringLiteral("\r"));
    const KeySteps keypadEnter = key(Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
    const KeySteps space = key(Qt::Key_Space, QStringLiteral(" "));

    // The first Enter just moves the focus to BitBtn_GoTo; the next key presses that button and
    // makes the jump.
    QTest::newRow("15, Enter, Space") << "15" << enter << true << QStringList() << space;
    QTest::newRow("15, Enter, Enter") << "15" << enter << true << QStringList() << enter;
    QTest::newRow("15, keypad Enter twice")
        << "15" << keypadEnter << true << QStringList() << keypadEnter;
    // Enter on an empty field raises the integer box alone. Leaving an empty field raises two
    // boxes, see leaveChecks_data.
    QTest::newRow("empty") << "" << enter << false << QStringList{kNotAnInteger} << KeySteps();
    QTest::newRow("12.5") << "12.5" << enter << false << QStringList{kNotAnInteger} << KeySteps();
    // Eleven digits go beyond a 32-bit integer, whose largest value is 2147483647, and are treated
    // like text that is no number.
    QTest::newRow("too many digits")
        << "99999999999" << enter << false << QStringList{kNotAnInteger} << KeySteps();
    // 0 is an integer, so Enter moves the focus on. That move is itself a leave and brings the
    // range warning, but the focus stays on BitBtn_GoTo.
    QTest::newRow("0: the leave check warns")
        << "0" << enter << true << QStringList{kNotPositive} << KeySteps();
    QTest::newRow("100001: the leave check warns")
        << "100001" << keypadEnter << true << QStringList{kAbove} << KeySteps();
}

void TestStartNumberField::enterKey() {
    QFETCH(QString, typedText);
    QFETCH(KeySteps, enter);
    QFETCH(bool, movesOn);
    QFETCH(QStringList, boxes);
    QFETCH(KeySteps, onGoTo);
    FieldRun f;
    QVERIFY(f.ready());
    f.enterField();
    press(typed(typedText));
    press(enter);

    QCOMPARE(takeBoxes(f.run), boxes);
    // The casts give both branches and the focus widget one pointer type, as the conditional and
    // QCOMPARE require.
    QCOMPARE(QApplication::focusWidget(), movesOn ? static_cast<QWidget*>(f.w.BitBtn_GoTo)
                                                  : static_cast<QWidget*>(f.w.Edit_Complete));
    QCOMPARE(f.w.Edit_Complete->text(), typedText);
    QCOMPARE(CurrentNumber, 11); // no jump yet

    // Rows that stop in the field, or that got a warning, have no second key.
    if (!onGoTo.isEmpty()) {
        press(onGoTo);
        QCOMPARE(CurrentNumber, 15);
        QCOMPARE(support::shownQuestion(f.w), 15);
        QVERIFY(f.run.boxes().empty());
    }
}

void TestStartNumberField::leaveChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("focusBack");

    struct Row {
        const char* name;
        QString text;
        QStringList boxes;
        // True in exactly the rows that expect kNotAnInteger: text that is no integer holds the
        // focus in the field, while a range warning lets it go.
        bool back;
    };
    // Two checks can speak up in one leave, and the boxes are listed in that order. " 200000 " is
    // read as a number above the limit first and then refused as an integer for its trailing
    // blank. Blanks in front are accepted: "  7" raises nothing, while "15 " does.
    const Row rows[] = {
        {"empty", QString(), {kEmpty, kNotAnInteger}, true},
        {"0", QStringLiteral("0"), {kNotPositive}, false},
        {"1", QStringLiteral("1"), {}, false},
        {"100000", QStringLiteral("100000"), {}, false},
        {"100001", QStringLiteral("100001"), {kAbove}, false},
        {"12.5", QStringLiteral("12.5"), {kNotAnInteger}, true},
        {"too many digits", QStringLiteral("99999999999"), {kNotAnInteger}, true},
        {"trailing blank", QStringLiteral("15 "), {kNotAnInteger}, true},
        {"negative", QStringLiteral("-3"), {kNotPositive}, false},
        {"leading blanks", QStringLiteral("  7"), {}, false},
        {"above and padded", QStringLiteral(" 200000 "), {kAbove, kNotAnInteger}, true},
    };
    // Each of the 11 rows runs twice, once by Tab and once by click, which makes 22 tests.
    for (const Row& row : rows)
        for (bool byClick : {false, true})
            QTest::addRow("%s, %s", row.name, byClick ? "click" : "tab")
                << row.text << byClick << row.boxes << row.back;
}

// Leaving by Tab or by a click on "下一题". A click that meets a box is
// answered by the box and does not also act on the button.
void TestStartNumberField::leaveChecks() {
    QFETCH(QString, text);
    QFETCH(bool, byClick);
    QFETCH(QStringList, boxes);
    QFETCH(bool, focusBack);
    FieldRun f;
    QVERIFY(f.ready());
    f.enterField();
    // setText does not pass through the key filter, so blanks and a minus sign can reach the leave
    // checks. It has to follow enterField, which empties the field.
    f.w.Edit_Complete->setText(text); // as typed or pasted

    if (byClick)
        QTest::mouseClick(f.w.BitBtn6, Qt::LeftButton);
    else
        press(key(Qt::Key_Tab, QStringLiteral("\t")));

    QCOMPARE(takeBoxes(f.run), boxes);
    QCOMPARE(f.w.Edit_Complete->text(), text); // never changed, not emptied again
    if (focusBack)
        QCOMPARE(QApplication::focusWidget(), f.w.Edit_Complete);
    else
        QVERIFY(QApplication::focusWidget() != f.w.Edit_Complete);
    if (byClick) {
        const bool clickActed = boxes.isEmpty();
        // With "1" no box appears and the click takes 11 to 12; with "0" the box uses up the click
        // and the number stays at 11.
        QCOMPARE(CurrentNumber, clickActed ? 12 : 11);
        // A range warning keeps the click from acting, but the focus still arrives at the clicked
        // button.
        if (!focusBack)
            QCOMPARE(QApplication::focusWidget(), f.w.BitBtn6);
        // The button is not left pressed: the next click acts.
        QTest::mouseClick(f.w.BitBtn6, Qt::LeftButton);
        // Where the focus went back to the field, this second click meets the leave check again.
        // Its boxes are dropped here and the number is not compared.
        takeBoxes(f.run);
        // With "1" the second click goes from 12 to 13. With "0" the first click did not count, so
        // this one gives 12.
        if (!focusBack || boxes.isEmpty())
            QCOMPARE(CurrentNumber, clickActed ? 13 : 12);
    }
}

void TestStartNumberField::windowLosingTheFocusIsNoLeave() {
    FieldRun f;
    QVERIFY(f.ready());
    f.enterField();
    // Chosen so that both mistakes would show: a leave check would raise a box, and an entry would
    // empty the field.
    f.w.Edit_Complete->setText(QStringLiteral("12.5"));

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(f.run.boxes().empty()); // leaving the window is not leaving the field

    QVERIFY(support::showActive(f.w));
    QCOMPARE(QApplication::focusWidget(), f.w.Edit_Complete);
    QCOMPARE(f.w.Edit_Complete->text(), QStringLiteral("12.5")); // coming back is no entry
    QVERIFY(f.run.boxes().empty());
}

// Text an input method commits meets the same filter as typed keys.
void TestStartNumberField::inputMethodText() {
    FieldRun f;
    QVERIFY(f.ready());
    f.enterField();
    // An input method commits its text in an event of its own, without key events, so the key path
    // alone would not cover it.
    QInputMethodEvent digits(QString(), {});
    digits.setCommitString(QStringLiteral("12"));
    QApplication::sendEvent(f.w.Edit_Complete, &digits);
    QCOMPARE(f.w.Edit_Complete->text(), QStringLiteral("12"));
    QVERIFY(f.run.boxes().empty());

    QInputMethodEvent chinese(QString(), {});
    chinese.setCommitString(QStringLiteral("十三"));
    QApplication::sendEvent(f.w.Edit_Complete, &chinese);
    QCOMPARE(f.w.Edit_Complete->text(), QStringLiteral("12"));
    // One box for two characters: the committed text is refused as a whole, and the "12" already
    // there stays.
    QCOMPARE(takeBoxes(f.run), QStringList{kNotADigit});
}

QTEST_MAIN(TestStartNumberField)
#include "tst_start_number_field.moc"
