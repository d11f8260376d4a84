// The window on screens scaled by 100, 125, 150 and 200 %: each screen's
// logical size is 1280 x 800, and the layout fills it the same way at every
// scale, with the scale factor taken as it is (125 % is not rounded to 1).
// Each screen needs its own application, so every row runs this program
// again as a child on a screen of its own: on Qt 6 an offscreen screen from
// a platform configuration, on Qt 5 (whose offscreen screen is fixed) an X
// server of the row's size with the row's logical dots per inch.
#include "support_windows.h"

#include "ui/qt_compat.h"
#include "ui/screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

const char kChildOption[] = "--screen";

// A screen as the platform describes it.
struct Screen {
    int width = 0; // in the platform's pixels
    int height = 0;
    int dpi = 96;        // logical dots per inch (96 is 100 %)
    int platformDpr = 1; // device pixels per platform pixel
    qreal scale() const { return dpi / 96.0 * platformDpr; }
};

QStringList screenArguments(const Screen& s) {
    return {QString::number(s.width), QString::number(s.height), QString::number(s.dpi),
            QString::number(s.platformDpr)};
}

} // namespace
Q_DECLARE_METATYPE(Screen)

// The checks made inside the child, on its own screen.
class TestScaledScreen : public QObject {
    Q_OBJECT
public:
    explicit TestScaledScreen(qreal scale) : scale_(scale) {}

private slots:
    void screenIsLogical() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->devicePixelRatio(), scale_);
        QCOMPARE(ui::primaryScreenSize(), QSize(1280, 800));
    }

    void layoutFillsTheLogicalScreen() {
        DesignedWindow window([](DesignedWindow* w) {
            addControl(w, QStringLiteral("cell"), 96, 628, 126, 647);
            auto* button = new QPushButton(QStringLiteral("顺序练习"), w);
            button->setObjectName(QStringLiteral("button"));
            button->setFont(pixelFont(16));
            button->setGeometry(8, 530, 76, 27);
        });
        QVERIFY(window.Adjusted);
        QCOMPARE(window.HorzScale, 1.25);
        QCOMPARE(window.VertScale, 25.0 / 24.0);
        QCOMPARE(window.frameGeometry(), QRect(-5, -4, 1290, 777));
        QCOMPARE(window.control(QStringLiteral("cell"))->geometry(), QRect(120, 654, 38, 20));
        QWidget* button = window.control(QStringLiteral("button"));
        QCOMPARE(button->geometry(), QRect(10, 552, 95, 28));
        QCOMPARE(button->font().pixelSize(), 17); // 12 pt -> 13 pt
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), scale_);
        QCOMPARE(button->geometry(), QRect(10, 552, 95, 28)); // still logical pixels
    }

private:
    qreal scale_;
};

// Runs each screen's checks in a child and reports what the child saw.
class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void scaledScreens_data() {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("100 %") << Screen{1280, 800, 96, 1};
        QTest::newRow("125 %") << Screen{1600, 1000, 120, 1};
        QTest::newRow("150 %") << Screen{1920, 1200, 144, 1};
        QTest::newRow("200 %") << Screen{2560, 1600, 192, 1};
        // Wayland and macOS report logical pixels and a device pixel ratio.
        QTest::newRow("200 %, logical pixels from the platform") << Screen{1280, 800, 96, 2};
    }
    void scaledScreens() {
        QFETCH(Screen, screen);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
              "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI",
              "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        const QStringList arguments =
            QStringList{QString::fromLatin1(kChildOption)} + screenArguments(screen);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), arguments);
#else
        if (screen.platformDpr != 1)
            QSKIP("Qt 5 on Linux has no platform here that reports logical pixels");
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun.isEmpty())
            QSKIP("xvfb-run is not installed (Debian package xvfb)");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The logical dots per inch, as a desktop sets them (Xft.dpi); the X
        // server's own figure comes from whole millimetres and is not exact.
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(screen.dpi));
        child.setProcessEnvironment(env);
        const QString server = QStringLiteral("-screen 0 %1x%2x24 -dpi %3")
                                   .arg(screen.width)
                                   .arg(screen.height)
                                   .arg(screen.dpi);
        child.start(xvfbRun, QStringList{QStringLiteral("-a"), QStringLiteral("-s"), server,
                                         QCoreApplication::applicationFilePath()} +
                                 arguments);
#endif
        QVERIFY2(child.waitForFinished(120000), "the child did not finish");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
    }
};

namespace {

// The child: the platform is set up for the screen before the application
// is made, as the program's own entry does.
int runOnScreen(int argc, char* argv[], const Screen& screen) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    const QByteArray json = QStringLiteral(R"({
        "windowFrameMargins": false,
        "screens": [ { "name": "scaled", "x": 0, "y": 0, "width": %1, "height": %2,
                       "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": %4 } ]
    })")
                                .arg(screen.width)
                                .arg(screen.height)
                                .arg(screen.dpi)
                                .arg(screen.platformDpr)
                                .toUtf8();
    if (!config.open(QIODevice::WriteOnly) || config.write(json) != json.size())
        return 1;
    config.close();
    // The platform's options are separated by ':', which a Windows path
    // (C:\...) holds too: the file is named from its own folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
#endif
    ui::prepareHighDpiScaling();
    QApplication app(argc, argv);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QDir::setCurrent(previous);
#endif
    TestScaledScreen test(screen.scale());
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 6 && qstrcmp(argv[1], kChildOption) == 0) {
        const Screen screen{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                            std::atoi(argv[5])};
        argv[5] = argv[0];
        return runOnScreen(argc - 5, argv + 5, screen);
    }
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_high_dpi.moc"
