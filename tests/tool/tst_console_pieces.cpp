// The console gets long text in pieces; a piece never ends between the two
// halves of a surrogate pair (a character beyond the BMP, as some rare
// Chinese characters are).
#include "tools/bank/console_stream.h"

#include <QtTest>

#include <string>

class TestConsolePieces : public QObject {
    Q_OBJECT

private slots:
    void pieceEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("end");
        const QString pair = QString::fromUcs4(U"\U00020BB7"); // 𠮷, two UTF-16 units
        QTest::newRow("empty") << QString() << 4 << 0;
        QTest::newRow("shorter than the limit") << QStringLiteral("澄岫") << 4 << 2;
        QTest::newRow("exactly the limit") << QStringLiteral("题库工具") << 4 << 4;
        QTest::newRow("cut at the limit") << QStringLiteral("题库工具检查") << 4 << 4;
        QTest::newRow("pair ends at the limit")
            << QStringLiteral("题库") + pair + QStringLiteral("工") << 4 << 4;
        QTest::newRow("pair across the limit")
            << QStringLiteral("题库工") + pair + QStringLiteral("工") << 4 << 3;
        QTest::newRow("a pair longer than a piece of one") << pair + pair << 1 << 1;
    }
    void pieceEnd() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, end);
        const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()),
                                   std::size_t(text.size()));
        QCOMPARE(int(bank::utf16PieceEnd(units.data(), units.size(), std::size_t(limit))), end);
    }
};

QTEST_APPLESS_MAIN(TestConsolePieces)
#include "tst_console_pieces.moc"
