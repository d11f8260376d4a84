// Rescaling of a window designed for 1024 x 768 to other screen sizes.
#include "support_windows.h"

#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <stdexcept>

namespace {

// A non-visual component that offers its font under another letter case.
class FontHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
public:
    using QObject::QObject;
    // The property is named Font while a widget's is font, so this object's font is found only by
    // a search that ignores letter case.
    QFont Font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }

private:
    // At 16 pixels this matches the 16-pixel rows of fontSizes(), the only rows in which the
    // holder's result is checked.
    QFont font_ = pixelFont(16);
};

// Components whose "font" is no font object, or cannot be written.
class TextFontComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString font READ font WRITE setFont)
public:
    using QObject::QObject;
    QString font() const { return font_; }
    // Qt can convert a QFont to a QString, so a scaled font written here without a check of the
    // property's type would replace "16" by a font description. componentsWithoutFontAreSkipped()
    // looks for that change.
    void setFont(const QString& font) { font_ = font; }

private:
    QString font_ = QStringLiteral("16");
};

// FONT has no WRITE accessor, so a scaled font cannot be stored here. The test only asks that the
// adaptation gets past this object and still reaches the control added after it.
class FixedFontComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont FONT READ font)
public:
    using QObject::QObject;
    QFont font() const { return pixelFont(16); }
};

// Gives the button a font of its own, so its size does not come from the window. The parent owns
// the button. The bounds are only a start: a caller that needs others sets them on the returned
// pointer.
QPushButton* addButton(QWidget* parent, const QString& name, const QFont& font) {
    auto* button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setGeometry(10, 10, 76, 27);
    return button;
}

} // namespace

// The adaptation runs while a DesignedWindow is being constructed, so a test sets its screen size
// first and then checks the finished window. Expected values are written out as numbers, worked
// out from the designed ones, so that a change in rounding or in the order of steps shows up as a
// failure.
class TestAdaptation : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Starting on the
    // design screen means that a test which sets no screen of its own gets scales of 1, and
    // clearing the list keeps one row's messages out of the next.
    void init() {
        ui::setScreenSizeOverride(QSize(1024, 768));
        boxes_.clear();
        ui::setMessageBoxHook([this](const ui::MessageBoxRecord& box) { boxes_.append(box.text); });
    }
    // Runs after a failed row too. The hook holds a pointer to this object and the screen size
    // applies to the whole process, so both are taken back here.
    void cleanup() {
        ui::setScreenSizeOverride(QSize());
        ui::setMessageBoxHook({});
    }

    // The scales are width / 1024 and height / 768, each on its own: 1366 / 1024 = 1.333984375
    // while 768 / 768 = 1. The two differ whenever the screen is not 4:3.
    void scales_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("horz");
        QTest::addColumn<double>("vert");
        QTest::newRow("1024x768") << QSize(1024, 768) << 1.0 << 1.0;
        QTest::newRow("800x600") << QSize(800, 600) << 0.78125 << 0.78125;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 1.25 << 4.0 / 3.0;
        QTest::newRow("1366x768") << QSize(1366, 768) << 1.333984375 << 1.0;
        QTest::newRow("1280x800") << QSize(1280, 800) << 1.25 << 25.0 / 24.0;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.875 << 1.40625;
    }
    // The layout adds nothing, so this also covers a window without controls. adjustedInFormCreate
    // proves the order: the adaptation has ended before the creation handler runs.
    void scales() {
        QFETCH(QSize, screen);
        QFETCH(double, horz);
        QFETCH(double, vert);
        ui::setScreenSizeOverride(screen);
        DesignedWindow window([](DesignedWindow*) {});
        QCOMPARE(window.HorzScale, horz);
        QCOMPARE(window.VertScale, vert);
        QVERIFY(window.Adjusted);
        QVERIFY(window.formCreateRan);
        QVERIFY(window.adjustedInFormCreate);
    }

    // Edges are scaled and rounded, half to even, and the size is the difference of the rounded
    // edges. At 800 x 600 the cell's left 96 becomes 75 and its right 126 becomes 98.4375, so 98,
    // which gives a width of 23. The window follows the same rule: left -3.125 becomes -3, right
    // 1028 becomes 803.125, so 803, and the width is 806. These rows also serve the two window
    // tests below.
    void bounds_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("cell");   // designed left 96, top 628, right 126, bottom 647
        QTest::addColumn<QRect>("window"); // outer bounds, designed -4, -4, 1032 x 746
        QTest::newRow("1024x768") << QSize(1024, 768) << QRect(96, 628, 30, 19)
                                  << QRect(-4, -4, 1032, 746);
        QTest::newRow("800x600") << QSize(800, 600) << QRect(75, 491, 23, 14)
                                 << QRect(-3, -3, 806, 583);
        // right 126 x 1.25 = 157.5 goes to the even 158
        QTest::newRow("1280x1024")
            << QSize(1280, 1024) << QRect(120, 837, 38, 26) << QRect(-5, -5, 1290, 994);
        QTest::newRow("1366x768") << QSize(1366, 768) << QRect(128, 628, 40, 19)
                                  << QRect(-5, -4, 1376, 746);
        QTest::newRow("1280x800") << QSize(1280, 800) << QRect(120, 654, 38, 20)
                                  << QRect(-5, -4, 1290, 777);
    }
    void bounds() {
        QFETCH(QSize, screen);
        QFETCH(QRect, cell);
        QFETCH(QRect, window);
        ui::setScreenSizeOverride(screen);
        DesignedWindow form(
            [](DesignedWindow* w) { addControl(w, QStringLiteral("cell"), 96, 628, 126, 647); });
        QCOMPARE(form.control(QStringLiteral("cell"))->geometry(), cell);
        QCOMPARE(form.frameGeometry(), window);
        QVERIFY(form.Adjusted);
    }

    // Windows fits a maximized window to the screen when it creates it,
    // before the adaptation (at 800 x 600 the designed 1032 x 746 became
    // 804 x 585, which was then scaled again to 628 x 457): the window is
    // scaled from its designed bounds all the same.
    void windowScaledFromItsDesignedBounds_data() { bounds_data(); }
    void windowScaledFromItsDesignedBounds() {
        QFETCH(QSize, screen);
        QFETCH(QRect, window);
        ui::setScreenSizeOverride(screen);
        // The layout runs before the adaptation, so it can play the platform's part and change the
        // size first. At 800 x 600 it leaves 804 x 585, yet the row expects 806 x 583, which only
        // the designed 1032 x 746 can give.
        DesignedWindow form([&](DesignedWindow* w) {
            w->setGeometry(QRect(QPoint(-4, -4), QSize(screen.width() + 4, screen.height() - 15)));
        });
        if (screen == QSize(1024, 768))
            return; // no adaptation: the platform's size stays
        QCOMPARE(form.frameGeometry(), window);
    }

    // A maximized window stays maximized through the adaptation, and the
    // window's bounds are its outer bounds, frame included where the platform
    // knows the frame before the window is shown (Windows, and the offscreen
    // platform with its frame of 2 pixels).
    void maximizedWindowKeepsItsStateAndOuterBounds_data() { bounds_data(); }
    void maximizedWindowKeepsItsStateAndOuterBounds() {
        QFETCH(QSize, screen);
        QFETCH(QRect, window);
        ui::setScreenSizeOverride(screen);
        // The state is set before the window is ever shown. The expected bounds are the same as
        // for a normal window, so being maximized must neither stop the scaling nor be lost by it.
        DesignedWindow form([](DesignedWindow* w) { w->setWindowState(Qt::WindowMaximized); });
        QVERIFY(form.Adjusted);
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QCOMPARE(form.frameGeometry(), window);
        QVERIFY(window.contains(form.geometry())); // the client area inside its frame
    }

    // The expected pixels come by way of whole points: pixels x 72 / 96 rounded, times the smaller
    // of the two scales, rounded half to even, then x 96 / 72 rounded. For 19 pixels at 1280 x
    // 1024 that is 14 points, 17.5, 18 points, 24 pixels. For 13 pixels it is 10 points, 12.5, 12
    // points, 16 pixels. Scaling the pixels directly would miss some rows.
    void fontSizes_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("designedPixels"); // 0: the font is given in points
        QTest::addColumn<int>("designedPoints");
        QTest::addColumn<int>("expectedPixels");
        const QSize small(800, 600), large(1280, 1024), wide(1366, 768), odd(1280, 800);
        // pixel heights 11, 13, 16, 19 and 24 are 8, 10, 12, 14 and 18 points
        QTest::newRow("800x600 8pt->6") << small << 11 << 0 << 8;
        QTest::newRow("800x600 10pt->8") << small << 13 << 0 << 11;
        QTest::newRow("800x600 12pt->9") << small << 16 << 0 << 12;
        QTest::newRow("800x600 14pt->11") << small << 19 << 0 << 15;
        QTest::newRow("800x600 18pt->14") << small << 24 << 0 << 19;
        QTest::newRow("1280x1024 10pt->12") << large << 13 << 0 << 16;
        QTest::newRow("1280x1024 14pt->18") << large << 19 << 0 << 24;
        QTest::newRow("1280x1024 18pt->22") << large << 24 << 0 << 29;
        QTest::newRow("1280x1024 12pt->15") << large << 16 << 0 << 20;
        // Only the width grows on this screen, so the smaller scale is 1 and fonts keep their size
        // although the controls get wider.
        QTest::newRow("1366x768 8pt") << wide << 11 << 0 << 11;
        QTest::newRow("1366x768 10pt") << wide << 13 << 0 << 13;
        QTest::newRow("1366x768 12pt") << wide << 16 << 0 << 16;
        QTest::newRow("1366x768 14pt") << wide << 19 << 0 << 19;
        QTest::newRow("1366x768 18pt") << wide << 24 << 0 << 24;
        // 12 x (800 / 768) lies just above 12.5 when formed in extended precision
        QTest::newRow("1280x800 12pt->13") << odd << 16 << 0 << 17;
        QTest::newRow("1280x800 14pt->15") << odd << 19 << 0 << 20;
        QTest::newRow("1280x800 12pt font in points") << odd << 0 << 12 << 17;
    }
    void fontSizes() {
        QFETCH(QSize, screen);
        QFETCH(int, designedPixels);
        QFETCH(int, designedPoints);
        QFETCH(int, expectedPixels);
        ui::setScreenSizeOverride(screen);
        QFont font(QStringLiteral("DejaVu Sans"));
        if (designedPixels > 0)
            font.setPixelSize(designedPixels);
        else
            font.setPointSize(designedPoints);
        DesignedWindow window([&](DesignedWindow* w) {
            addButton(w, QStringLiteral("button"), font);
            new FontHolder(w);
        });
        QCOMPARE(window.control(QStringLiteral("button"))->font().pixelSize(), expectedPixels);
        // The holder's font is fixed at 16 pixels, so the expected value applies to it only in
        // rows designed at that size.
        if (designedPixels == 16) {
            const auto* holder = window.findChild<FontHolder*>();
            QCOMPARE(holder->Font().pixelSize(), expectedPixels);
        }
    }

    void designScreenChangesNothing() {
        DesignedWindow window([](DesignedWindow* w) {
            addButton(w, QStringLiteral("button"), pixelFont(13));
            auto* cell = new QLineEdit(w);
            cell->setObjectName(QStringLiteral("cell"));
            cell->setGeometry(96, 628, 30, 19);
        });
        QVERIFY(window.Adjusted);
        QCOMPARE(window.frameGeometry(), designedWindowGeometry());
        QCOMPARE(window.control(QStringLiteral("button"))->font().pixelSize(), 13);
        QCOMPARE(window.control(QStringLiteral("button"))->geometry(), QRect(10, 10, 76, 27));
        QWidget* cell = window.control(QStringLiteral("cell"));
        QCOMPARE(cell->geometry(), QRect(96, 628, 30, 19));
        // Comparing sizes would not show a font that was written back unchanged. The attribute
        // would, since Qt sets it once a widget is given a font of its own, even an equal one.
        QVERIFY(!cell->testAttribute(Qt::WA_SetFont)); // still the window's font
    }

    // The window's own font stays; a control using it gets a scaled font of its own.
    void windowFontIsNotScaled() {
        ui::setScreenSizeOverride(QSize(800, 600));
        DesignedWindow window([](DesignedWindow* w) {
            auto* cell = new QLineEdit(w);
            cell->setObjectName(QStringLiteral("cell"));
        });
        // The line edit is given no font, so before the adaptation it shows the window's. 11
        // pixels is 8 points, 8 x 0.78125 = 6.25 gives 6 points, and that is 8 pixels.
        QCOMPARE(window.font().pixelSize(), 11);
        QCOMPARE(window.control(QStringLiteral("cell"))->font().pixelSize(), 8); // 8 pt -> 6 pt
    }

    // Fonts are scaled before the bounds are collected, so a label that sizes
    // itself to its text is scaled from its size in the new font.
    void labelsTakeScaledFontBeforeBoundsAreCollected() {
        ui::setScreenSizeOverride(QSize(800, 600));
        const QString text = QStringLiteral("澄岫  ");
        DesignedWindow window([&](DesignedWindow* w) {
            auto* label = new AutoSizeLabel(text, w);
            label->setObjectName(QStringLiteral("title"));
            label->setFont(pixelFont(24));
            label->move(212, 16);
        });
        // A second label measures the text in the scaled font, so the expected size does not
        // depend on the fonts installed. The title shrinks twice: first to this natural size
        // through its font, then again when its edges are scaled. Bounds collected before the font
        // change would start from the wider 24-pixel text.
        AutoSizeLabel reference(text, nullptr);
        reference.setFont(pixelFont(19)); // 18 pt -> 14 pt
        const QSize natural = reference.size();
        const int left = 166; // 212 x 0.78125 = 165.625
        // nearbyint rounds half to even in the default rounding mode, the same rule as for the
        // edges of the other controls.
        const int right = static_cast<int>(std::nearbyint((212 + natural.width()) * 0.78125));
        const int top = 12; // 16 x 0.78125 = 12.5 goes to the even 12
        const int bottom = static_cast<int>(std::nearbyint((16 + natural.height()) * 0.78125));
        QCOMPARE(window.control(QStringLiteral("title"))->geometry(),
                 QRect(left, top, right - left, bottom - top));
    }

    // Only the panel marked alClient is left alone. Its children are still visited and scaled, at
    // any depth, and so are the controls before and after it.
    void clientAlignedContainerKeepsItsBounds() {
        ui::setScreenSizeOverride(QSize(800, 600));
        DesignedWindow window([](DesignedWindow* w) {
            addControl(w, QStringLiteral("before"), 96, 628, 126, 647);
            QWidget* panel = addControl(w, QStringLiteral("panel"), 10, 20, 300, 200);
            panel->setProperty("align", QStringLiteral("alClient"));
            addControl(panel, QStringLiteral("inner"), 5, 5, 55, 25);
            QWidget* box = addControl(panel, QStringLiteral("box"), 10, 20, 300, 200);
            // Bounds are relative to the parent, so the same designed edges give the same result
            // here, two levels down, as for "after" directly on the window. The top edge is a tie:
            // 400 x 0.78125 = 312.5 goes to 312.
            addControl(box, QStringLiteral("deep"), 700, 400, 800, 450);
            addControl(w, QStringLiteral("after"), 700, 400, 800, 450);
        });
        QVERIFY(window.Adjusted);
        QCOMPARE(window.control(QStringLiteral("before"))->geometry(), QRect(75, 491, 23, 14));
        QCOMPARE(window.control(QStringLiteral("panel"))->geometry(), QRect(10, 20, 290, 180));
        QCOMPARE(window.control(QStringLiteral("inner"))->geometry(), QRect(4, 4, 39, 16));
        QCOMPARE(window.control(QStringLiteral("box"))->geometry(), QRect(8, 16, 226, 140));
        QCOMPARE(window.control(QStringLiteral("deep"))->geometry(), QRect(547, 312, 78, 40));
        QCOMPARE(window.control(QStringLiteral("after"))->geometry(), QRect(547, 312, 78, 40));
    }

    // Non-visual components take no place in the bounds walk; those without a
    // font object under the name "font" (any letter case) keep theirs.
    void componentsWithoutFontAreSkipped() {
        ui::setScreenSizeOverride(QSize(800, 600));
        DesignedWindow window([](DesignedWindow* w) {
            addControl(w, QStringLiteral("first"), 96, 628, 126, 647);
            new QObject(w); // as a database component
            // These objects stand between two controls, so a walk that stopped or lost its place
            // at one of them would leave "picture" unscaled.
            new TextFontComponent(w);
            new FixedFontComponent(w);
            addControl(w, QStringLiteral("picture"), 10, 20, 300, 200);
        });
        QVERIFY(window.Adjusted);
        QCOMPARE(window.findChild<TextFontComponent*>()->font(), QStringLiteral("16"));
        QCOMPARE(window.control(QStringLiteral("first"))->geometry(), QRect(75, 491, 23, 14));
        QCOMPARE(window.control(QStringLiteral("picture"))->geometry(), QRect(8, 16, 226, 140));
    }

    // The window's bounds are applied first, then the controls in the order they were added. The
    // refusal ends the pass without undoing it: the window and "first" are scaled, "refusing" and
    // "last" keep their design. Construction still completes, the creation handler runs with
    // Adjusted false, and no message box appears.
    void errorWhileApplyingBoundsKeepsWhatWasReached() {
        ui::setScreenSizeOverride(QSize(800, 600));
        DesignedWindow window(
            [](DesignedWindow* w) {
                addButton(w, QStringLiteral("first"), pixelFont(16))->setGeometry(10, 20, 290, 180);
                addButton(w, QStringLiteral("refusing"), pixelFont(16))->setGeometry(5, 5, 50, 20);
                addButton(w, QStringLiteral("last"), pixelFont(16))->setGeometry(700, 400, 100, 50);
            },
            QStringLiteral("refusing"));
        QVERIFY(!window.Adjusted);
        QVERIFY(window.formCreateRan);
        QVERIFY(!window.adjustedInFormCreate);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(window.frameGeometry(), QRect(-3, -3, 806, 583));
        QCOMPARE(window.control(QStringLiteral("first"))->geometry(), QRect(8, 16, 226, 140));
        QCOMPARE(window.control(QStringLiteral("refusing"))->geometry(), QRect(5, 5, 50, 20));
        QCOMPARE(window.control(QStringLiteral("last"))->geometry(), QRect(700, 400, 100, 50));
        // The fonts of all three are scaled, even that of "last", because the font pass is
        // complete before the first bounds are applied: 12 points x 0.78125 = 9.375 gives 9
        // points, 12 pixels.
        for (const char* name : {"first", "refusing", "last"})
            QCOMPARE(window.control(QLatin1String(name))->font().pixelSize(), 12);
    }

    void errorMessageNamesTheCause() {
        DesignedWindow window(
            [](DesignedWindow* w) { addControl(w, QStringLiteral("refusing"), 5, 5, 55, 25); },
            QStringLiteral("refusing"));
        QVERIFY(window.Adjusted); // nothing to do on the design screen
        ui::setScreenSizeOverride(QSize(800, 600));
        QString message;
        try {
            // Called directly, the adaptation lets its exception out, so the text can be read
            // here. If nothing is thrown, message stays empty and the comparison fails.
            window.AdaptToScreen();
        } catch (const std::runtime_error& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, QStringLiteral("屏幕分辨率自适应调整出现错误。控件拒绝了新的位置。"));
    }

    // A width of 0 is not negative, so Qt counts this size as valid, though empty, unlike the
    // default QSize used in cleanup(). Neither bounds nor fonts may change, not even in the
    // direction whose size is known.
    void screenWithoutSizeLeavesTheDesign() {
        ui::setScreenSizeOverride(QSize(0, 600));
        DesignedWindow window(
            [](DesignedWindow* w) { addButton(w, QStringLiteral("button"), pixelFont(16)); });
        QVERIFY(!window.Adjusted);
        QVERIFY(window.formCreateRan);
        QCOMPARE(window.frameGeometry(), designedWindowGeometry());
        QCOMPARE(window.control(QStringLiteral("button"))->font().pixelSize(), 16);
        QVERIFY(boxes_.isEmpty());
    }

private:
    // Texts of the message boxes raised during the current row, filled by the hook set in init().
    QStringList boxes_;
};

// Supplies main() with an application object, which widgets need. The moc output is included below
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestAdaptation)
#include "tst_adaptation.moc"
