// Draws the program's icon at the sizes Windows and the Linux desktops ask
// for: chengxiu-16.png ... chengxiu-256.png in the folder given. A clear
// lake (澄) below two mountain peaks (岫), laid out on a 16-unit grid so that
// the 16-pixel picture keeps its lines on whole pixels.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>

namespace {

const int kSizes[] = {16, 32, 48, 256};

void drawIcon(QPainter& p) {
    // Background: a rounded square, deep blue, lighter towards the sky.
    QLinearGradient sky(0, 0, 0, 16);
    sky.setColorAt(0, QColor(0x2a, 0x7f, 0xc9));
    sky.setColorAt(1, QColor(0x0d, 0x3b, 0x6e));
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    p.fillPath(square, sky);

    // Two peaks, the right one higher, with a saddle between them.
    const QPolygonF mountains{QPointF(1.5, 11), QPointF(6, 4), QPointF(8, 6.5), QPointF(10, 3),
                              QPointF(14.5, 11)};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(mountains);

    // The lake: two calm lines of light water.
    const QColor water(0x8a, 0xdc, 0xf5);
    p.fillRect(QRectF(2, 12, 12, 1), water);
    p.fillRect(QRectF(4, 14, 8, 1), water);
}

QImage iconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawIcon(p);
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon FOLDER\n");
        return 2;
    }
    for (int size : kSizes) {
        const QString path =
            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/chengxiu-%1.png").arg(size);
        if (!iconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
