/*
 * Pins down, row by row, which texts rtl::strToInt accepts as a 32-bit integer, when
 * rtl::strToIntDef gives its fallback instead, and what rtl::trim takes off the ends. A failed
 * conversion is an empty optional, not a special number. Blanks in front are accepted but one at
 * the end is not, so text that may end in blanks has to go through trim before it is converted.
 */
#include "runtime/conversions.h"

#include <QTest>

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void strToInt_data();
    void strToInt();
    void strToIntDef_data();
    void strToIntDef();
    void trim_data();
    void trim();
};

void TestConversions::strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << "37" << true << 37;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blanks") << "   12" << true << 12;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("blanks then sign") << "  -100001" << true << -100001;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a difference because 2147483648 does not fit an int, so the plain literal with a
    // minus would have a wider type.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0x1f" << true << 31;
    QTest::newRow("0X hex") << "0XFF" << true << 255;
    // The sign stands before the prefix and applies to the whole number: 0x10 is 16, so the result
    // is -16.
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("largest hex") << "$7FFFFFFF" << true << 2147483647;

    // From here on nothing converts; the 0 only fills the value column and is not compared.
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("full stop") << "12.5" << false << 0;
    QTest::newRow("trailing full stop") << "12." << false << 0;
    QTest::newRow("trailing blank") << "15 " << false << 0;
    QTest::newRow("blank inside") << "1 5" << false << 0;
    // Only blanks are skipped in front. A tab is refused here, although trim would remove it.
    QTest::newRow("tab in front") << "\t5" << false << 0;
    QTest::newRow("letter") << "1a" << false << 0;
    QTest::newRow("one too large") << "2147483648" << false << 0;
    QTest::newRow("one too small") << "-2147483649" << false << 0;
    // Too large even for 64 bits, so an overflow has to be noticed while the digits are read, not
    // by comparing a finished 64-bit number.
    QTest::newRow("too many digits") << "99999999999999999999" << false << 0;
    // Hex follows the same upper limit as decimal. The bits would fit 32, but they are not taken
    // as -2147483648.
    QTest::newRow("hex too large") << "$80000000" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("0x only") << "0x" << false << 0;
    QTest::newRow("hex digit without prefix") << "1F" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("two signs") << "--5" << false << 0;
    // Unicode counts these as digits and QChar::isDigit accepts them; the conversion takes ASCII
    // digits only.
    QTest::newRow("fullwidth digits") << QStringLiteral("１２") << false << 0;
    QTest::newRow("carriage return") << "12\r" << false << 0;
}

void TestConversions::strToInt() {
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, value);
    const auto result = rtl::strToInt(text);
    QCOMPARE(result.has_value(), converts);
    // An empty optional must not be dereferenced.
    if (converts)
        QCOMPARE(*result, value);
}

void TestConversions::strToIntDef_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("value");

    QTest::newRow("converts") << "42" << 1 << 42;
    // The fallback stands for a failed conversion only, so a zero that was really read must not be
    // replaced by it.
    QTest::newRow("zero is a value") << "0" << 1 << 0;
    QTest::newRow("empty") << "" << 1 << 1;
    QTest::newRow("full stop") << "12.5" << 1 << 1;
    QTest::newRow("trailing blank") << "12 " << 1 << 1;
    QTest::newRow("too many digits") << "12345678901" << 1 << 1;
    QTest::newRow("other fallback") << "abc" << -7 << -7;
}

void TestConversions::strToIntDef() {
    QFETCH(QString, text);
    QFETCH(int, fallback);
    QFETCH(int, value);
    QCOMPARE(rtl::strToIntDef(text, fallback), value);
}

void TestConversions::trim_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("nothing to do") << "12"
                                   << "12";
    QTest::newRow("blanks both ends") << "  12  "
                                      << "12";
    // Trimming covers control characters such as 0x01 and backspace as well as blanks and line
    // ends.
    QTest::newRow("control characters") << "\t\r\n12\x01\b"
                                        << "12";
    QTest::newRow("inner blanks stay") << " 1 2 "
                                       << "1 2";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // QString::trimmed() would remove U+3000, since Unicode counts it as a space; rtl::trim has to
    // leave it. The escape takes exactly four hex digits, so the 12 after it is plain text.
    QTest::newRow("fullwidth blank stays")
        << QStringLiteral("\u300012") << QStringLiteral("\u300012");
}

void TestConversions::trim() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(rtl::trim(text), trimmed);
}

// No application object is created: the functions under test work on strings alone.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
