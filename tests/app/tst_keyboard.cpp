/*
 * Sends synthetic key events to the quiz window and compares the outcome with mouse clicks,
 * expected question numbers and given answers. All tests but the last build a KeyRun, a fresh bank
 * with its own window, click into an exam or a practice, then send keys to whichever control has
 * the focus. Results come from the quiz globals such as CurrentNumber and GivenAnswers as well as
 * from the controls, so they must be read while that run is alive. The last test needs no bank: it
 * holds Enter over a message box. Time stamps are set by hand where repeats have to be told from
 * fresh presses.
 */
#include "support_quiz.h"

#include "runtime/random.h"
#include "test_main/quiz_state.h"
#include "ui/dialogs.h"
#include "ui/key_repeats.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

using support::BankFolder;
using support::MainWindowRun;

namespace {

// One key as the keyboard delivers it.
struct KeyStep {
    Qt::Key key;
    // Empty for keys that type nothing, such as Page Up and the arrows.
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using KeySteps = QList<KeyStep>;

// A bare braced list cannot stand to the right of `<<`, so the data rows use this to pass a value
// of the exact column type.
KeySteps keys(std::initializer_list<KeyStep> steps) {
    return KeySteps(steps);
}

const KeyStep kEnter{Qt::Key_Return, QStringLiteral("\r")};
// Both Enter keys carry the same text; only the key code and the keypad modifier tell them apart.
const KeyStep kKeypadEnter{Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier};
const KeyStep kSpace{Qt::Key_Space, QStringLiteral(" ")};
const KeyStep kPageUp{Qt::Key_PageUp, QString()};
const KeyStep kPageDown{Qt::Key_PageDown, QString()};
const KeyStep kLeft{Qt::Key_Left, QString()};
const KeyStep kRight{Qt::Key_Right, QString()};

// Takes a to z in either case and relies on Qt's letter key codes being consecutive. For 'c' the
// offset is 'C' - 'A' = 2, giving Key_C; the text is "C" with Shift and "c" without. Ctrl and Alt
// do not alter the text, so Ctrl+A still carries "a".
KeyStep letter(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QChar upper = QChar(QLatin1Char(c)).toUpper();
    const QChar shown = modifiers & Qt::ShiftModifier ? upper : QChar(QLatin1Char(c)).toLower();
    return {Qt::Key(Qt::Key_A + upper.unicode() - 'A'), QString(shown), modifiers};
}

// The control that receives keys: the one with the focus, else the window.
QWidget* keyTarget(TForm_main& w) {
    // Null when no control has the focus, as after clearFocus() in shortcutKeys.
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &w;
}

// The target is looked up again for each step, because handling one key may move the focus. Each
// step is a full click, a press followed by a release.
void press(TForm_main& w, const KeySteps& steps) {
    for (const KeyStep& step : steps)
        QTest::sendKeyEvent(QTest::Click, keyTarget(w), step.key, step.text, step.modifiers);
}

// How the platform delivers the repeats of a key held down.
enum class Repeats {
    Flagged,    // presses flagged as auto-repeat
    Paired,     // X11: a release and a press with the same time stamp, not flagged
    PressesOnly // further presses without a release between them, not flagged
};

// Delivers one event synchronously, so its effects are in place on return. A hand-made event has
// no useful time stamp of its own, hence the explicit `time`; `flagged` becomes the event's
// auto-repeat mark.
void sendKey(TForm_main& w, QEvent::Type type, const KeyStep& step, quint64 time,
             bool flagged = false) {
    QKeyEvent event(type, step.key, step.modifiers, step.text, flagged);
    event.setTimestamp(time);
    QApplication::sendEvent(keyTarget(w), &event);
}

// The key held down: its first press, `repeats` repeats, the release.
void hold(TForm_main& w, const KeyStep& step, Repeats how, int repeats) {
    // Static, so time keeps rising from one call to the next and a later hold never looks older
    // than an earlier one. The first call with 5 repeats presses at 2000, repeats at 2040 to 2200
    // and releases at 2240; the next call presses at 3200.
    static quint64 time = 1000;
    time += 1000;
    sendKey(w, QEvent::KeyPress, step, time);
    for (int i = 0; i < repeats; ++i) {
        time += 40;
        // Time has already advanced, so this release and the press after it share one stamp. The
        // final release is 40 later than the last press and has no press at its own time, which
        // marks it as real.
        if (how == Repeats::Paired)
            sendKey(w, QEvent::KeyRelease, step, time);
        sendKey(w, QEvent::KeyPress, step, time, how == Repeats::Flagged);
    }
    sendKey(w, QEvent::KeyRelease, step, time + 40);
}

// The given answers as "slot:letter", for the slots answered.
QString givenAnswers() {
    // Slots count from 1, so index 0 is left out. With B in slot 1 and D in slot 3 the result is
    // "1:B 3:D".
    QStringList given;
    for (int k = 1; k <= ExamSize; ++k)
        if (!GivenAnswers[k].isEmpty())
            given << QStringLiteral("%1:%2").arg(k).arg(GivenAnswers[k]);
    return given.join(QLatin1Char(' '));
}

// Everything a click can change: the quiz state, every control's text,
// colour, visibility and enabled state, and the stored progress.
QStringList windowState(const TForm_main& w, const BankFolder& bank) {
    QStringList state{QString::number(QuizMode), QString::number(CurrentNumber), CurrentAnswer,
                      QString::number(support::shownQuestion(w)), givenAnswers()};
    for (int k = 1; k <= ExamSize; ++k)
        state << QStringLiteral("%1 %2").arg(ExamQuestions[k]).arg(CorrectAnswers[k]);
    // The list order follows the widget tree, so two states compare equal only if both windows
    // were built alike. Controls that are not labels, buttons or line edits contribute an empty
    // text but still their name and flags.
    for (const QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = button->text();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            text = edit->text() + edit->palette().color(QPalette::Base).name();
        // isHidden() reports the control's own flag and does not depend on whether its parents are
        // on screen.
        state << QStringLiteral("%1 '%2' %3 %4")
                     .arg(control->objectName(), text)
                     .arg(control->isHidden())
                     .arg(control->isEnabled());
    }
    // Missing progress is recorded as -1, which no question number can equal.
    state << QString::number(
        support::storedProgress(bank.bankPath(), support::defaultPassword()).value_or(-1));
    return state;
}

// Counts the paint events a control receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* control) { control->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the control still paints itself while being
        // counted.
        return false;
    }
};

// A bank of 50 with the stored progress 37, the window shown and active.
struct KeyRun {
    // The order of these members matters: the run opens the bank's folder and `w` refers to the
    // run's window. Destruction goes the other way, so the window is gone before its bank.
    BankFolder bank{support::bankOf(50)};
    MainWindowRun run{bank.folder()};
    TForm_main& w = run.window();

    // Must be called before sending keys: Qt reports a focus widget only while a window of the
    // program is active. An invalid bank stops the check before the window is shown.
    bool ready() { return bank.isValid() && support::showActive(w); }
};

} // namespace

// Lets these types be used as test data columns. The macro specializes a Qt template, so it must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(KeySteps)
Q_DECLARE_METATYPE(Repeats)

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, failed ones too, so the fixed seed from keyActsAsAClick does not
    // leak into other tests.
    void cleanup() { rtl::setSeedSource({}); }

    void keyActsAsAClick_data();
    void keyActsAsAClick();
    void shortcutKeys_data();
    void shortcutKeys();
    void onlyShownAndEnabledButtons();
    void heldKeyClicksOnce_data();
    void heldKeyClicksOnce();
    void resultPaintedBeforeTheNextKey();
    void heldKeyDoesNotAnswerABox_data();
    void heldKeyDoesNotAnswerABox();
};

void TestKeyboard::keyActsAsAClick_data() {
    QTest::addColumn<QStringList>("before"); // buttons clicked first
    QTest::addColumn<QString>("button");     // then focused and pressed

    QTest::newRow("顺序练习") << QStringList() << "BitBtn1";
    QTest::newRow("模拟考试") << QStringList() << "BitBtn3";
    QTest::newRow("上一题 in practice") << QStringList{"BitBtn1"} << "BitBtn5";
    QTest::newRow("下一题 in practice") << QStringList{"BitBtn1"} << "BitBtn6";
    QTest::newRow("本题答案") << QStringList{"BitBtn1"} << "BitBtn7";
    QTest::newRow("转到") << QStringList{"BitBtn1", "BitBtn6"} << "BitBtn_GoTo";
    QTest::newRow("结束练习") << QStringList{"BitBtn1", "BitBtn6"} << "BitBtn2";
    // An exam starts on slot 1, so BitBtn6 first moves to slot 2 to give BitBtn5 somewhere to go
    // back to. The test demands that the click changes something.
    QTest::newRow("上一题 in an exam") << QStringList{"BitBtn3", "BitBtn6"} << "BitBtn5";
    QTest::newRow("下一题 in an exam") << QStringList{"BitBtn3"} << "BitBtn6";
    QTest::newRow("C") << QStringList{"BitBtn3"} << "BitBtn10";
    QTest::newRow("交    卷") << QStringList{"BitBtn3", "BitBtn9"} << "BitBtn2";
}

// Space, Enter and the keypad's Enter on the focused button leave the
// window exactly as a mouse click on it does.
void TestKeyboard::keyActsAsAClick() {
    QFETCH(QStringList, before);
    QFETCH(QString, button);
    // Each way of clicking runs in a new window, and the compared state includes the drawn exam
    // questions. Without the same seed the draws would differ and the comparison would fail.
    rtl::setSeedSource([] { return quint32(4711); });

    enum class How { NotAtAll, Mouse, Space, Enter, KeypadEnter };
    // Replays the `before` clicks in a new run, operates the button in the given way and returns
    // the state plus the boxes. A setup failure returns a message in place of a state, so the
    // comparison fails and shows it.
    auto stateAfter = [&](How how) {
        KeyRun k;
        if (!k.ready())
            return QStringList{QStringLiteral("window not ready")};
        for (const QString& name : before)
            k.w.findChild<QPushButton*>(name)->click();
        auto* target = k.w.findChild<QPushButton*>(button);
        if (how == How::Mouse) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else if (how != How::NotAtAll) {
            target->setFocus(Qt::TabFocusReason);
            // A hidden or disabled button does not take the focus; the keys would then go
            // elsewhere and the result would say nothing about this button.
            if (QApplication::focusWidget() != target)
                return QStringList{QStringLiteral("no focus on ") + button};
            press(k.w, {how == How::Space ? kSpace : how == How::Enter ? kEnter : kKeypadEnter});
        }
        return windowState(k.w, k.bank) << k.run.describeBoxes();
    };

    const QStringList clicked = stateAfter(How::Mouse);
    // Without this check, a button that does nothing at all would pass the three comparisons
    // below.
    QVERIFY(clicked != stateAfter(How::NotAtAll));
    QCOMPARE(stateAfter(How::Space), clicked);
    QCOMPARE(stateAfter(How::Enter), clicked);
    QCOMPARE(stateAfter(How::KeypadEnter), clicked);
}

void TestKeyboard::shortcutKeys_data() {
    QTest::addColumn<QString>("activity");
    // "button" focuses BitBtn2, "none" clears the focus, and other values are the object name of a
    // line edit.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<KeySteps>("pressed");
    QTest::addColumn<int>("number"); // CurrentNumber afterwards
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("boxes");

    // An exam starts on slot 1, a practice on the stored question 37.
    QTest::newRow("exam: B") << "exam"
                             << "button" << keys({letter('b')}) << 1 << "1:B" << 0;
    QTest::newRow("exam: Shift+C")
        << "exam"
        << "button" << keys({letter('c', Qt::ShiftModifier)}) << 1 << "1:C" << 0;
    QTest::newRow("exam: D, no control focused")
        << "exam"
        << "none" << keys({letter('d')}) << 1 << "1:D" << 0;
    QTest::newRow("exam: Page Down, A")
        << "exam"
        << "button" << keys({kPageDown, letter('a')}) << 2 << "2:A" << 0;
    // The slot goes 1, 2, 3, 2, so D lands in slot 2.
    QTest::newRow("exam: Right twice, Left, D")
        << "exam"
        << "button" << keys({kRight, kRight, kLeft, letter('d')}) << 2 << "2:D" << 0;
    QTest::newRow("exam: Page Down twice, Page Up")
        << "exam"
        << "none" << keys({kPageDown, kPageDown, kPageUp}) << 2 << "" << 0;
    QTest::newRow("exam: Ctrl+A, Alt+B")
        << "exam"
        << "button" << keys({letter('a', Qt::ControlModifier), letter('b', Qt::AltModifier)}) << 1
        << "" << 0;
    // With a line edit focused, letters and paging keys belong to that field: the slot stays at 1
    // and no answer is given, even where the field is read-only.
    QTest::newRow("exam: name field")
        << "exam"
        << "Edit1" << keys({letter('a'), kPageDown, kRight, letter('b')}) << 1 << "" << 0;
    QTest::newRow("exam: read-only answer cell")
        << "exam"
        << "Edit2" << keys({letter('a'), kPageDown, kRight}) << 1 << "" << 0;
    QTest::newRow("exam: number cell")
        << "exam"
        << "Edit22" << keys({letter('c'), kPageDown, kLeft}) << 1 << "" << 0;
    QTest::newRow("practice: Page Down") << "practice"
                                         << "button" << keys({kPageDown}) << 38 << "" << 0;
    // The question goes 37, 36, 35, 36.
    QTest::newRow("practice: Left twice, Right")
        << "practice"
        << "none" << keys({kLeft, kLeft, kRight}) << 36 << "" << 0;
    QTest::newRow("practice: A to D, hidden")
        << "practice"
        << "button" << keys({letter('a'), letter('b'), letter('c'), letter('d')}) << 37 << "" << 0;
    QTest::newRow("practice: start-number field")
        << "practice"
        << "Edit_Complete" << keys({kPageDown, kRight, letter('a')}) << 37 << "" << 1;
}

void TestKeyboard::shortcutKeys() {
    QFETCH(QString, activity);
    QFETCH(QString, focus);
    QFETCH(KeySteps, pressed);
    QFETCH(int, number);
    QFETCH(QString, given);
    QFETCH(int, boxes);
    KeyRun k;
    QVERIFY(k.ready());
    (activity == "exam" ? k.w.BitBtn3 : k.w.BitBtn1)->click();
    if (focus == "button") {
        // BitBtn2 is not one of the buttons the shortcuts stand for, so a change of question or
        // answer shows that the keys work apart from the focused button.
        k.w.BitBtn2->setFocus(Qt::TabFocusReason);
    } else if (focus == "none") {
        QApplication::focusWidget()->clearFocus();
    } else {
        auto* field = k.w.findChild<QLineEdit*>(focus);
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), field);
    }
    // Done before the keys are sent, so that the box count below covers only what they bring up.
    support::takeBoxes(k.run);

    press(k.w, pressed);

    QCOMPARE(CurrentNumber, number);
    QCOMPARE(givenAnswers(), given);
    QCOMPARE(int(k.run.boxes().size()), boxes);
    // In an exam CurrentNumber is a slot and ExamQuestions gives the question in it; in a practice
    // it is the question number itself.
    if (activity == "exam")
        QCOMPARE(support::shownQuestion(k.w), ExamQuestions[number]);
    else
        QCOMPARE(support::shownQuestion(k.w), number);
}

// A letter clicks its button only while the button is shown and enabled.
void TestKeyboard::onlyShownAndEnabledButtons() {
    KeyRun k;
    QVERIFY(k.ready());
    k.w.BitBtn3->click();
    k.w.BitBtn2->setFocus(Qt::TabFocusReason);
    // BitBtn9 answers B and BitBtn10 answers C: one is disabled and the other hidden, to cover
    // both conditions.
    k.w.BitBtn9->setEnabled(false);
    k.w.BitBtn10->hide();
    press(k.w, {letter('b'), letter('c')});
    QCOMPARE(givenAnswers(), QString());
    // Shows that keys do reach the window, so the empty result above comes from the buttons'
    // state.
    press(k.w, {letter('a')});
    QCOMPARE(givenAnswers(), QStringLiteral("1:A"));
}

void TestKeyboard::heldKeyClicksOnce_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<KeySteps>("held");
    QTest::addColumn<Repeats>("repeats");
    // Right and Page Down act as shortcuts while another button has the focus; Enter and Space act
    // on the focused 下一题 itself. Combined with the three ways of repeating, this gives 15 rows.
    const struct {
        const char* name;
        const char* focus;
        KeyStep key;
    } keysHeld[] = {
        {"Right", "BitBtn2", kRight},           {"Page Down", "BitBtn2", kPageDown},
        {"Enter on 下一题", "BitBtn6", kEnter}, {"keypad Enter on 下一题", "BitBtn6", kKeypadEnter},
        {"Space on 下一题", "BitBtn6", kSpace},
    };
    const struct {
        const char* name;
        Repeats how;
    } ways[] = {{"flagged", Repeats::Flagged},
                {"paired with releases", Repeats::Paired},
                {"presses only", Repeats::PressesOnly}};
    for (const auto& held : keysHeld)
        for (const auto& way : ways)
            QTest::addRow("%s, repeats %s", held.name, way.name)
                << held.focus << keys({held.key}) << way.how;
}

// The repeats of a key held down click nothing: each press is one click.
void TestKeyboard::heldKeyClicksOnce() {
    QFETCH(QString, focus);
    QFETCH(KeySteps, held);
    QFETCH(Repeats, repeats);
    KeyRun k;
    QVERIFY(k.ready());
    k.w.BitBtn3->click();
    k.w.findChild<QPushButton*>(focus)->setFocus(Qt::TabFocusReason);

    // Six presses arrive in all. The exam starts on slot 1, so counting each of them would end on
    // slot 7 instead of 2.
    hold(k.w, held.first(), repeats, 5);
    QCOMPARE(CurrentNumber, 2);
    // A press after a real release must count again; ignoring it as one more repeat would leave
    // the slot at 2.
    hold(k.w, held.first(), repeats, 0);
    QCOMPARE(CurrentNumber, 3);
    QCOMPARE(support::shownQuestion(k.w), ExamQuestions[3]);
}

// An answer given with a key is on screen before the next key is handled.
void TestKeyboard::resultPaintedBeforeTheNextKey() {
    KeyRun k;
    QVERIFY(k.ready());
    // The answer card lies below 600 pixels; a maximized window on Qt 5's
    // offscreen screen (800 x 600) would leave it outside, never painted.
    k.w.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&k.w));
    k.w.BitBtn3->click();
    k.w.BitBtn2->setFocus(Qt::TabFocusReason);
    // The counter is installed only after this, so paints left over from starting the exam are not
    // credited to the key.
    QApplication::processEvents(); // nothing left to paint
    PaintCounter cell(k.w.AnswerCells[0]);

    const KeyStep b = letter('b');
    // Only the press is sent, and the event loop does not run before the check. A repaint that was
    // merely scheduled would leave the count at 0.
    QKeyEvent pressB(QEvent::KeyPress, b.key, b.modifiers, b.text);
    QApplication::sendEvent(keyTarget(k.w), &pressB);
    QCOMPARE(k.w.AnswerCells[0]->text(), QStringLiteral("   B"));
    QVERIFY(cell.count > 0);
}

void TestKeyboard::heldKeyDoesNotAnswerABox_data() {
    QTest::addColumn<Repeats>("repeats");
    QTest::newRow("flagged") << Repeats::Flagged;
    QTest::newRow("paired with releases") << Repeats::Paired;
    QTest::newRow("presses only") << Repeats::PressesOnly;
}

// A box opened by a press while the key is still held down takes no repeat
// of that key as its answer; a fresh press answers it.
void TestKeyboard::heldKeyDoesNotAnswerABox() {
    QFETCH(Repeats, repeats);
    ui::watchKeyRepeats();
    quint64 time = 5000;
    auto sendEnter = [&time](QWidget* target, QEvent::Type type, bool flagged) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), flagged);
        event.setTimestamp(time);
        QApplication::sendEvent(target, &event);
    };
    // The press that makes the program open the box goes to the window.
    QWidget window;
    // No release follows, so Enter still counts as held down when the box opens.
    sendEnter(&window, QEvent::KeyPress, false);

    bool openAfterRepeats = false;
    bool closedByPress = false;
    // Queued before the box is opened, because showMessageBox returns only once the box is closed;
    // the timer fires while the box is up. If no box is found, both flags stay false and the test
    // fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        for (int i = 0; i < 3; ++i) {
            // The repeats come at 5040, 5080 and 5120, the real release at 5160 and the fresh
            // press at 5660.
            time += 40;
            if (repeats == Repeats::Paired)
                sendEnter(target, QEvent::KeyRelease, false);
            sendEnter(target, QEvent::KeyPress, repeats == Repeats::Flagged);
        }
        openAfterRepeats = box->isVisible();
        time += 40;
        sendEnter(target, QEvent::KeyRelease, false);
        time += 500;
        sendEnter(target, QEvent::KeyPress, false);
        closedByPress = !box->isVisible();
        // If the fresh press did not close the box, this does, so that showMessageBox returns and
        // the test fails instead of hanging. The flag is already recorded by then.
        if (box->isVisible())
            box->reject();
    });
    ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                       QStringLiteral("图片显示失败!"));
    QVERIFY(openAfterRepeats);
    QVERIFY(closedByPress);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
