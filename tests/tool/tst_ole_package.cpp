// Taking a file out of the OLE data Access's "Insert Object" wraps it in, on
// wrappers written field by field here.

#include "support_tool.h"

#include "tools/bank/ole_package.h"

#include <QtTest>

using bank::OlePackage;

// Test data columns find their types through Qt's metatype system, which the enum joins here so
// that it can be a column.
Q_DECLARE_METATYPE(OlePackage::Kind)

namespace {

// A stub is enough: the row that uses it compares the file byte for byte and nothing draws it.
QByteArray jpegBytes() {
    return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
}

} // namespace

// QTest runs unwrap once for each row of unwrap_data. A row states all four fields of the result,
// so fields that must stay empty are checked too.
class TestOlePackage : public QObject {
    Q_OBJECT
private slots:
    void unwrap_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<OlePackage::Kind>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("file");
        const QByteArray png = pngBytes(12, 34);
        // The cut rows below shorten this same wrapper, so they differ from the good first row in
        // length alone.
        const QByteArray wrapped = oleWrapped(png, QStringLiteral("第01题.png"));
        const QString package = QStringLiteral("Package");
        using Kind = OlePackage::Kind;

        QTest::newRow("package holding a PNG")
            << wrapped << Kind::File << package << QStringLiteral("第01题.png") << png;
        // The last argument leaves out the Unicode names, so the file name has to come from the
        // 8-bit ones.
        QTest::newRow("package with 8-bit names only")
            << oleWrapped(png, QStringLiteral("q1.png"), "Package", false) << Kind::File << package
            << QStringLiteral("q1.png") << png;
        QTest::newRow("package holding a JPEG")
            << oleWrapped(jpegBytes(), QStringLiteral("q1.jpg")) << Kind::File << package
            << QStringLiteral("q1.jpg") << jpegBytes();
        // The class name is still reported, but the PNG inside is not handed out.
        QTest::newRow("Paint picture, not a package")
            << oleWrapped(png, QString(), "Paint.Picture") << Kind::OtherClass
            << QStringLiteral("Paint.Picture") << QString() << QByteArray();

        // Cut short in Access's header, in the OLE object's class name, and
        // in the packaged file.
        QTest::newRow("cut in Access's header")
            << wrapped.left(12) << Kind::Damaged << QString() << QString() << QByteArray();
        // Starting at 40 passes over earlier matches. The cut at classAt + 3 then keeps just "Pac"
        // of the name.
        const int classAt = wrapped.indexOf("Package\0", 40);
        QTest::newRow("cut in the class name")
            << wrapped.left(classAt + 3) << Kind::Damaged << QString() << QString() << QByteArray();
        // The class name lies before the cut and is still reported; half a file is not.
        QTest::newRow("cut in the file") << wrapped.left(wrapped.indexOf(png) + png.size() / 2)
                                         << Kind::Damaged << package << QString() << QByteArray();

        QTest::newRow("a PNG as it is")
            << png << Kind::NotOle << QString() << QString() << QByteArray();
        // Empty input is NotOle, not Damaged.
        QTest::newRow("nothing") << QByteArray() << Kind::NotOle << QString() << QString()
                                 << QByteArray();
    }
    void unwrap() {
        QFETCH(QByteArray, stored);
        QFETCH(OlePackage::Kind, kind);
        QFETCH(QString, className);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, file);
        const OlePackage package = bank::unwrapOlePackage(stored);
        // The kind comes first because QCOMPARE leaves the test at the first mismatch.
        QCOMPARE(package.kind, kind);
        QCOMPARE(package.className, className);
        QCOMPARE(package.fileName, fileName);
        QCOMPARE(package.file, file);
    }
};

QTEST_GUILESS_MAIN(TestOlePackage)
#include "tst_ole_package.moc"
