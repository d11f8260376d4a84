// The main window as the program shows it on the real primary screen (no
// screen size set by the test), when that screen is 800 x 600: maximized, it
// fits the screen; restored, it has its designed outer bounds scaled to the
// screen; the answer card and the score after a hand-in lie inside its
// client area and on the screen. On any other screen it skips;
// scripts/windows.sh runs it once more in an 800 x 600 Wine desktop, where
// Windows has the last word on a window's size.
#include "support_quiz.h"

#include "test_main/quiz_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <memory>

using support::BankFolder;
using support::MainWindowRun;

namespace {

const QSize kSmallScreen(800, 600);

// The designed outer bounds -4, -4, 1032 x 746 scaled to 800 x 600.
const QRect kScaledOuterBounds(-3, -3, 806, 583);

// How far a maximized window's border may lie beyond the screen: Windows
// puts it outside (4 pixels at 1024 x 768 as designed; up to 8 with the
// thicker borders of later systems).
const int kBorderOffScreen = 8;

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect globalRect(const QWidget* control) {
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

QScreen* primaryScreen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

class TestWindowOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void maximizedWithItsOuterBoundsBeforeShown();
    void windowFitsTheScreen();
    void restoredToItsOuterBounds();
    void answerCardAndScoreInsideTheWindow();

private:
    bool showAsTheProgramDoes();

    std::unique_ptr<BankFolder> bank_;
    std::unique_ptr<MainWindowRun> run_;
};

void TestWindowOnScreen::initTestCase() {
    const QScreen* screen = primaryScreen();
    if (!screen)
        QSKIP("there is no screen");
    if (screen->geometry().size() != kSmallScreen)
        QSKIP(qPrintable(QStringLiteral("the primary screen is %1 x %2, this test needs 800 x 600")
                             .arg(screen->geometry().width())
                             .arg(screen->geometry().height())));
}

// The window made as the program makes it, on the real screen.
void TestWindowOnScreen::init() {
    bank_ = std::make_unique<BankFolder>();
    QVERIFY2(bank_->isValid(), qPrintable(bank_->error()));
    run_ = std::make_unique<MainWindowRun>(bank_->folder(), QString(), QSize());
    QVERIFY2(run_->boxes().empty(), qPrintable(run_->describeBoxes()));
    QVERIFY(run_->window().Adjusted);
}

bool TestWindowOnScreen::showAsTheProgramDoes() {
    TForm_main& w = run_->window();
    w.showMaximized();
    return QTest::qWaitForWindowExposed(&w) && QTest::qWaitFor([&w] { return w.isMaximized(); });
}

void TestWindowOnScreen::cleanup() {
    run_.reset();
    bank_.reset();
}

// Windows makes a maximized window a normal one when its bounds are set
// before it is shown, and fits a window larger than the screen to it: the
// window once came out a normal window of 814 x 610 with its frame (its
// title bar above the screen), and before that 636 x 484 (scaled twice).
void TestWindowOnScreen::maximizedWithItsOuterBoundsBeforeShown() {
    const TForm_main& w = run_->window();
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(w.frameGeometry(), kScaledOuterBounds);
}

void TestWindowOnScreen::windowFitsTheScreen() {
    QVERIFY(showAsTheProgramDoes());
    const TForm_main& w = run_->window();
    const QRect screen = primaryScreen()->geometry();
    const QRect frame = w.frameGeometry();
    const QString seen = QStringLiteral("frame %1, client %2, screen %3, available %4")
                             .arg(describe(frame), describe(globalRect(&w)), describe(screen),
                                  describe(primaryScreen()->availableGeometry()));
    qInfo("%s", qPrintable(seen));
    QVERIFY2(
        screen.adjusted(-kBorderOffScreen, -kBorderOffScreen, kBorderOffScreen, kBorderOffScreen)
            .contains(frame),
        qPrintable(QStringLiteral("the window is larger than the screen: ") + seen));
    QVERIFY2(frame.width() >= kScaledOuterBounds.width() - kBorderOffScreen &&
                 frame.height() >= kScaledOuterBounds.height() - kBorderOffScreen,
             qPrintable(QStringLiteral("the window is smaller than its designed outer bounds ") +
                        describe(kScaledOuterBounds) + QStringLiteral(": ") + seen));
}

// What the pupil gets who restores the maximized window.
void TestWindowOnScreen::restoredToItsOuterBounds() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the offscreen platform takes no new geometry for a maximized window: restored, it "
              "goes back to the geometry it had before it was maximized");
    QVERIFY(showAsTheProgramDoes());
    TForm_main& w = run_->window();
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.frameGeometry(), kScaledOuterBounds);
}

void TestWindowOnScreen::answerCardAndScoreInsideTheWindow() {
    QVERIFY(showAsTheProgramDoes());
    TForm_main& w = run_->window();
    w.BitBtn3->click(); // 模拟考试
    w.BitBtn8->click(); // A for question 1
    w.BitBtn6->click();
    w.BitBtn9->click(); // B for question 2
    w.BitBtn2->click(); // 交    卷
    QVERIFY2(run_->boxes().empty(), qPrintable(run_->describeBoxes()));
    QVERIFY(!w.Label5->text().isEmpty());
    QApplication::processEvents();

    // The adaptation ran on the real screen.
    QCOMPARE(w.Edit(2)->geometry(), QRect(75, 491, 23, 14));
    QCOMPARE(w.Edit(41)->geometry(), QRect(279, 505, 23, 15));

    const QRect available = primaryScreen()->availableGeometry();
    std::vector<const QWidget*> controls{w.Label4, w.Label5};
    for (int n = 2; n <= 41; ++n)
        controls.push_back(w.Edit(n));
    for (const QWidget* control : controls) {
        const QString seen =
            QStringLiteral("%1 at %2 (on the screen %3), client area %4 (on the screen %5), "
                           "available %6")
                .arg(control->objectName(), describe(control->geometry()),
                     describe(globalRect(control)), describe(w.rect()), describe(globalRect(&w)),
                     describe(available));
        QVERIFY2(control->isVisible(), qPrintable(seen));
        QVERIFY2(w.rect().contains(control->geometry()), qPrintable(seen));
        QVERIFY2(available.contains(globalRect(control)), qPrintable(seen));
    }
}

QTEST_MAIN(TestWindowOnScreen)
#include "tst_window_on_screen.moc"
