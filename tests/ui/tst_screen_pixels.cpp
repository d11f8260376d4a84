/*
 * Checks ui::toScreenPixels against QImage::convertToFormat, with Qt's result as the reference for
 * the pixels. Opaque pictures have to come out as RGB32 and those with transparency as
 * premultiplied ARGB32. Other tests cover the optional second argument, an earlier picture whose
 * memory may take the new result: it is reused when the size fits and nobody else holds it, and
 * left alone otherwise. A null picture gives a null result.
 */
#include "ui/screen_pixels.h"

#include <QtTest>

namespace {

// Grey levels that run through every value, so that each byte position of
// the sixteen-pixel steps meets 0, 255 and everything between.
QImage greyPicture(int width, int height) {
    // 7 shares no factor with 256, so 256 neighbours in a row hold every grey once. Pixel (0, 0)
    // is 0 at each size, which the conversion test checks.
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey.scanLine(y)[x] = uchar((x * 7 + y * 13) % 256);
    return grey;
}

} // namespace

class ScreenPixelsTest : public QObject {
    Q_OBJECT
private slots:
    void greyAsQtConvertsIt_data();
    void greyAsQtConvertsIt();
    void otherFormats_data();
    void otherFormats();
    void reusesOnlyMemoryNobodyShares();
    void nullStaysNull();
};

void ScreenPixelsTest::greyAsQtConvertsIt_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("one pixel") << 1 << 1;
    QTest::newRow("shorter than a step") << 15 << 3;
    QTest::newRow("one step") << 16 << 2;
    QTest::newRow("a step and one") << 17 << 2;
    // 754 is 47 steps of sixteen and two pixels over.
    QTest::newRow("a question picture") << 754 << 320;
}

void ScreenPixelsTest::greyAsQtConvertsIt() {
    QFETCH(int, width);
    QFETCH(int, height);
    QImage grey = greyPicture(width, height);
    grey.setDotsPerMeterX(3780);
    grey.setDotsPerMeterY(3780);

    const QImage screen = ui::toScreenPixels(grey);
    QCOMPARE(screen.format(), QImage::Format_RGB32);
    QCOMPARE(screen, grey.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(screen.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(screen.dotsPerMeterX(), 3780);
}

void ScreenPixelsTest::otherFormats_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("expected");

    QImage palette(40, 20, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgba(0, 0, 255, 128)});
    // A chequerboard uses both palette entries, so the half-transparent blue is really in the
    // picture.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            palette.setPixel(x, y, (x + y) % 2);
    QTest::newRow("palette with see-through")
        << palette << int(QImage::Format_ARGB32_Premultiplied);

    // setColorTable detaches this copy, so the picture in the row above keeps its transparent
    // entry.
    QImage opaquePalette = palette;
    opaquePalette.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 0)});
    QTest::newRow("opaque palette") << opaquePalette << int(QImage::Format_RGB32);

    QImage colour(33, 9, QImage::Format_RGB888);
    colour.fill(QColor(10, 200, 30));
    QTest::newRow("colour") << colour << int(QImage::Format_RGB32);

    QImage greyAlpha(33, 9, QImage::Format_ARGB32);
    greyAlpha.fill(QColor(90, 90, 90, 60));
    QTest::newRow("see-through") << greyAlpha << int(QImage::Format_ARGB32_Premultiplied);
}

void ScreenPixelsTest::otherFormats() {
    QFETCH(QImage, picture);
    QFETCH(int, expected);
    const QImage screen = ui::toScreenPixels(picture);
    QCOMPARE(int(screen.format()), expected);
    QCOMPARE(screen, picture.convertToFormat(QImage::Format(expected)));
}

void ScreenPixelsTest::reusesOnlyMemoryNobodyShares() {
    const QImage first = greyPicture(64, 8);
    QImage second(64, 8, QImage::Format_Grayscale8);
    second.fill(200);

    QImage shown = ui::toScreenPixels(first);
    // constBits reads the address without detaching; bits could copy the pixels to another place.
    const uchar* memory = shown.constBits();
    // Moving leaves no second holder, so the 64 by 8 pixels can be overwritten in place.
    shown = ui::toScreenPixels(second, std::move(shown));
    QCOMPARE(shown.constBits(), memory);
    QCOMPARE(shown.pixel(5, 5), qRgb(200, 200, 200));

    // Someone still holds the shown picture: it must not change under them.
    const QImage held = shown;
    const QImage next = ui::toScreenPixels(first, shown);
    // first has (5 * 7 + 5 * 13) % 256 = 100 at this pixel, so writing into the shared memory
    // would show.
    QCOMPARE(held.pixel(5, 5), qRgb(200, 200, 200));
    QCOMPARE(next, first.convertToFormat(QImage::Format_RGB32));

    // A different size gets its own memory.
    const QImage wider = ui::toScreenPixels(greyPicture(80, 8), next);
    QCOMPARE(wider.size(), QSize(80, 8));
    QCOMPARE(next, first.convertToFormat(QImage::Format_RGB32));
}

void ScreenPixelsTest::nullStaysNull() {
    QVERIFY(ui::toScreenPixels(QImage()).isNull());
    // A picture offered for reuse must not turn up as the result of a null one.
    QVERIFY(ui::toScreenPixels(QImage(), greyPicture(4, 4)).isNull());
}

QTEST_GUILESS_MAIN(ScreenPixelsTest)
#include "tst_screen_pixels.moc"
