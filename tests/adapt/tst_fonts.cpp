// The designed faces resolve to installed substitutes.
#include "ui/fonts.h"
#include "ui/qt_compat.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests, so the substitutes are in place before any designed face
    // is looked up.
    void initTestCase() { ui::installFontSubstitutes(); }

    void substitutes_data() {
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("sample");
        QTest::newRow("Kai") << QStringLiteral("楷体_GB2312") << QStringLiteral("AR PL UKai CN")
                             << QStringLiteral("澄岫初级组姓名得分");
        QTest::newRow("Song") << QStringLiteral("宋体") << QStringLiteral("AR PL UMing CN")
                              << QStringLiteral("程序编制题库版本答案是答题卡");
        QTest::newRow("sans") << QStringLiteral("MS Sans Serif") << QStringLiteral("DejaVu Sans")
                              << QStringLiteral("ABCD 1.1");
    }
    void substitutes() {
        QFETCH(QString, designed);
        QFETCH(QString, installed);
        QFETCH(QString, sample);
        // Without the substitute face the lookup would end at some other font, which says nothing
        // about the mapping, so the row is skipped instead of failing.
        if (!ui::installedFontFamilies().contains(installed))
            QSKIP(qPrintable(installed + QStringLiteral(" is not installed")));
        QFont font(designed);
        font.setPixelSize(16);
        // QFontInfo reports the face actually chosen; font.family() would only return the designed
        // name.
        QCOMPARE(QFontInfo(font).family(), installed);
        const QFontMetrics metrics(font);
        // The right family alone does not show that it can draw the text, so each sample character
        // is checked.
        for (const QChar c : sample)
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }

    // Button captions in the Latin face draw their Chinese characters in the Ming face.
    void chineseCaptionsInTheSansFace() {
        const QString ming = QStringLiteral("AR PL UMing CN");
        const QString sans = QStringLiteral("DejaVu Sans");
        if (!ui::installedFontFamilies().contains(ming) ||
            !ui::installedFontFamilies().contains(sans))
            QSKIP("AR PL UMing CN or DejaVu Sans is not installed");
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(16);
        // Fallback to another face happens per character while text is laid out, so QFontInfo
        // cannot show it. The glyph runs of a finished line can, as each run belongs to one face.
        QTextLayout layout(QStringLiteral("A 顺序练习"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList faces;
        for (const QGlyphRun& run : layout.glyphRuns())
            faces << run.rawFont().familyName();
        // Both faces must appear: the Latin one for "A" and the Ming one for the Chinese
        // characters. On failure the faces found are printed.
        QVERIFY2(faces.contains(sans, Qt::CaseInsensitive) &&
                     faces.contains(ming, Qt::CaseInsensitive),
                 qPrintable(faces.join(u',')));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
