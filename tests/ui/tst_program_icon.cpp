// The program's icon: every size the window title, the task bar and
// Explorer ask for is drawn, in the resources and in the Windows .ico.
#include "ui/program_icon.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

const QList<int> kSizes{16, 32, 48, 256};

// The sizes an .ico file's directory lists (0 stands for 256).
QList<int> icoSizes(const QByteArray& ico) {
    QList<int> sizes;
    if (ico.size() < 6 || qFromLittleEndian<quint16>(ico.constData() + 2) != 1)
        return sizes;
    const int count = qFromLittleEndian<quint16>(ico.constData() + 4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const int width = quint8(ico.at(6 + 16 * i));
        const int height = quint8(ico.at(6 + 16 * i + 1));
        sizes.append(width == height ? (width == 0 ? 256 : width) : -1);
    }
    return sizes;
}

} // namespace

class TestProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void everySizeIsDrawn_data() {
        QTest::addColumn<int>("size");
        for (int size : kSizes)
            QTest::addRow("%d px", size) << size;
    }
    // Drawn for the size, not scaled from another: an opaque square whose
    // middle shows the white mountain on the blue ground.
    void everySizeIsDrawn() {
        QFETCH(int, size);
        const QIcon icon = ui::programIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        const int middle = size / 2;
        QCOMPARE(qAlpha(image.pixel(middle, middle)), 255);
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.contains(qRgb(255, 255, 255)), "no white mountain");
        const QRgb top = image.pixel(middle, 1);
        QVERIFY2(qBlue(top) > qRed(top) + 60, "no blue sky above the mountain");
    }

    void windowsIconHoldsEverySize() {
        QFile ico(QStringLiteral(CHENGXIU_SOURCE_DIR "/icon/chengxiu.ico"));
        QVERIFY(ico.open(QIODevice::ReadOnly));
        QCOMPARE(icoSizes(ico.readAll()), kSizes);
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
