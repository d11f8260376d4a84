// Writes the seed corpus of the fuzz targets: small valid banks made by our
// own writer (with and without a password, short and long pictures, empty
// tables) into DIR/bank, and a few PNG files into DIR/png.

#include "database/jet/writer.h"
#include "tests/testbanks/test_banks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>
#include <exception>

namespace {

// Encodes in memory, so the same bytes can go into a bank row and into a PNG file.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour is filled in as a raw pixel value, cut to the format's depth: 0xff808080 becomes grey
// level 0x80 in Grayscale8, and 0xff000000 becomes bit 0 in Mono.
QImage plain(int width, int height, QImage::Format format, QRgb colour) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Noise does not compress, so the picture spans several long-value pages.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// Without rows the pictures are ignored and all three recipe lists end up empty, which leaves
// tables with no records.
std::vector<jet::TableDefinition> bank(const std::vector<QByteArray>& pictures, bool withRows) {
    testbanks::BankRecipe recipe;
    recipe.versionAsMemo = true; // a long version text reaches the long-value pages
    // Question numbers start at 1 and answers cycle through A to D, so a fifth picture would be
    // number 5 with answer A.
    for (size_t i = 0; withRows && i < pictures.size(); ++i)
        recipe.questions.push_back({jet::Value::integer(qint64(i) + 1),
                                    jet::Value::bytes(pictures[i]),
                                    jet::Value::text(QString(QChar(u'A' + int(i % 4))))});
    recipe.versions.front().libraryVersion = jet::Value::text(QStringLiteral("20261216"));
    recipe.progress.front().completeNum = jet::Value::integer(3);
    // Clearing has to come after the edits above, because front() needs an element to exist.
    if (!withRows) {
        recipe.versions.clear();
        recipe.progress.clear();
    }
    return testbanks::tablesOf(recipe);
}

// Truncating drops any longer file from an earlier run, and a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("bank")) || !dir.mkpath(QStringLiteral("png"))) {
        std::fprintf(stderr, "cannot make the corpus folders\n");
        return 1;
    }
    // One picture per pixel format. The banks below pick them by index, and the same index names
    // the PNG file, so reordering changes both.
    const std::vector<QByteArray> pictures = {
        png(plain(3, 2, QImage::Format_RGB32, 0xff336699)),
        png(plain(2, 2, QImage::Format_Grayscale8, 0xff808080)),
        png(plain(4, 1, QImage::Format_ARGB32, 0x80ff0000)),
        png(plain(1, 1, QImage::Format_Mono, 0xff000000)),
        png(plain(5, 3, QImage::Format_Indexed8, 0)),
    };
    const QByteArray large = png(noise(40, 40)); // about 6 KB: a chain of long-value pages
    // The readers take the password from the file's own header, so protected banks need no extra
    // setting. An exception ends the run with code 1 before any PNG is written.
    try {
        // The third question carries an empty picture.
        jet::createDatabase(dir.filePath(QStringLiteral("bank/plain.mdb")),
                            bank({pictures[0], pictures[1], QByteArray()}, true));
        jet::createDatabase(dir.filePath(QStringLiteral("bank/password.mdb")),
                            bank({pictures[2], pictures[3]}, true), QStringLiteral("fuzzpass01"));
        jet::createDatabase(dir.filePath(QStringLiteral("bank/long-picture.mdb")),
                            bank({large, pictures[4]}, true));
        jet::createDatabase(dir.filePath(QStringLiteral("bank/empty-tables.mdb")), bank({}, false),
                            QStringLiteral("fuzzpass01"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        if (!writeFile(dir.filePath(QStringLiteral("png/%1.png").arg(i)), pictures[i]))
            return 1;
    if (!writeFile(dir.filePath(QStringLiteral("png/noise.png")), large))
        return 1;
    return 0;
}
