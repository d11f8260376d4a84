// list and export judge a picture by its PNG header and end without decoding
// it; check decodes every picture completely. A picture damaged inside is
// listed with its size and exported as stored, and check refuses it.

#include "support_tool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Offsets in a PNG file whose first chunk is IHDR.
constexpr int kIhdrLength = 8;
// IHDR's data starts at 16, after eight signature bytes, a four-byte length and a four-byte chunk
// type: width fills 16 to 19, height 20 to 23, and the fields after them take one byte each.
constexpr int kWidth = 16;
constexpr int kDepth = 24;
constexpr int kColourType = 25;
constexpr int kInterlace = 28;

// Overwrites as many bytes as with holds, so the file keeps its length. The array comes in by
// value, so the caller's picture stays whole for the next row.
QByteArray patched(QByteArray bytes, int at, const QByteArray& with) {
    return bytes.replace(at, with.size(), with);
}

// PNG stores its numbers with the highest byte first: 10001 becomes 00 00 27 11.
QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestPictureHeader : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }

private slots:
    // Runs before each data row, so data.dat and the exported folder of one row never meet those
    // of another.
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() { delete temp_; }

    void judgedByHeaderInListAndExport_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("listed"); // "png" with width 12 and height 34, or "invalid"
        QTest::addColumn<bool>("decodes");
        const QByteArray png = pngBytes(12, 34);
        QTest::newRow("whole") << png << "png" << true;
        QByteArray inside = png;
        // XOR changes the byte whatever it was; a fixed value might be the one already there.
        inside[png.size() / 2] = char(inside[png.size() / 2] ^ 0x55);
        QTest::newRow("damaged inside") << inside << "png" << false;
        // The last five bytes are the checksum of the closing IEND chunk and the final letter of
        // its name, so the header is intact and only the end gives the damage away.
        QTest::newRow("cut short") << png.left(png.size() - 5) << "invalid" << false;
        QTest::newRow("bytes after the end") << png + "x"
                                             << "invalid" << false;
        QTest::newRow("bytes before the signature") << "x" + png << "invalid" << false;
        QTest::newRow("IHDR of the wrong length")
            << patched(png, kIhdrLength, bigEndian(12)) << "invalid" << false;
        QTest::newRow("width 0") << patched(png, kWidth, bigEndian(0)) << "invalid" << false;
        // 10001 is a valid width in PNG, so this row tests a limit of the program's own.
        QTest::newRow("wider than the program takes")
            << patched(png, kWidth, bigEndian(10001)) << "invalid" << false;
        // PNG allows the depths 1, 2, 4, 8 and 16.
        QTest::newRow("depth 3") << patched(png, kDepth, QByteArray(1, '\3')) << "invalid" << false;
        QTest::newRow("colour type 5")
            << patched(png, kColourType, QByteArray(1, '\5')) << "invalid" << false;
        QTest::newRow("unknown interlace")
            << patched(png, kInterlace, QByteArray(1, '\2')) << "invalid" << false;
        // The length is given because the text holds zero bytes; without it the array would end
        // before the first one, after four bytes.
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) +
                                     QByteArray(100, '\x11')
                              << "invalid" << false;
    }
    void judgedByHeaderInListAndExport() {
        QFETCH(QByteArray, picture);
        QFETCH(QString, listed);
        QFETCH(bool, decodes);
        const QString bank = path(QStringLiteral("data.dat"));
        std::vector<FixtureQuestion> questions = goodQuestions(20);
        // Twenty good questions come first, so the picture under test is at index 20 of the list
        // and in 0021.png.
        questions.push_back(
            {21, jet::Value::bytes(picture), jet::Value::text(QStringLiteral("B"))});
        makeBank(bank, {questionTable(questions),
                        versionTable(jet::Value::text(QStringLiteral("初级组")),
                                     jet::Value::text(QStringLiteral("1"))),
                        progressTable({{1, jet::Value::integer(1)}})});

        const ToolRun list = runTool({QStringLiteral("list"), bank, QStringLiteral("--json")});
        QCOMPARE(list.exitCode, 0);
        const QJsonObject q = QJsonDocument::fromJson(list.out).array().at(20).toObject();
        QCOMPARE(q.value(QStringLiteral("picture")).toString(), listed);
        const bool png = listed == QLatin1String("png");
        // A missing key would read as undefined, which differs from null, so an invalid picture
        // must still have both keys, set to null.
        QCOMPARE(q.value(QStringLiteral("width")), png ? QJsonValue(12) : QJsonValue());
        QCOMPARE(q.value(QStringLiteral("height")), png ? QJsonValue(34) : QJsonValue());
        QCOMPARE(q.value(QStringLiteral("bytes")).toDouble(), double(picture.size()));

        const QString exported = path(QStringLiteral("exported"));
        QCOMPARE(runTool({QStringLiteral("export"), bank, exported}).exitCode, 0);
        QCOMPARE(QFileInfo::exists(QDir(exported).filePath(QStringLiteral("0021.png"))), png);
        if (png)
            QCOMPARE(readFile(QDir(exported).filePath(QStringLiteral("0021.png"))), picture);

        const ToolRun check = runTool({QStringLiteral("check"), bank});
        // The row damaged inside is where the two verdicts part: listed as png, yet check ends
        // with 1.
        QCOMPARE(check.exitCode, decodes ? 0 : 1);
        if (!decodes)
            QVERIFY2(check.outText().contains(QStringLiteral("第 21 题 (sn=21)：图片")),
                     qPrintable(check.outText()));
    }
};

QTEST_GUILESS_MAIN(TestPictureHeader)
#include "tst_picture_header.moc"
