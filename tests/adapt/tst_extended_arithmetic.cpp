// Quotients and rounded products in extended precision, and the emulation
// used where long double has no 64-bit significand.
#include "Unit_ScreenDistinguish/extended_arithmetic.h"

#include <QtTest>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

// Checks the functions against fixed values first, then the emulation against the hardware's long
// double over many inputs, so that both routes place windows identically.
class TestExtendedArithmetic : public QObject {
    Q_OBJECT

private slots:
    void roundedProducts_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("factor");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("half goes to even, down") << 126 << 1.25 << qint64(158); // 157.5
        QTest::newRow("half goes to even, up") << 10 << 1.25 << qint64(12);     // 12.5
        QTest::newRow("negative half") << -4 << 0.625 << qint64(-2);            // -2.5
        QTest::newRow("negative") << -4 << 0.78125 << qint64(-3);               // -3.125
        // 800 / 768 as a double lies just above 25 / 24
        QTest::newRow("just above a half") << 12 << 25.0 / 24.0 << qint64(13);
        QTest::newRow("zero") << 0 << 1.3 << qint64(0);
        // The upper end of the int range must still give a result and not count as out of range.
        QTest::newRow("largest value") << std::numeric_limits<std::int32_t>::max() << 1.0
                                       << qint64(std::numeric_limits<std::int32_t>::max());
    }
    void roundedProducts() {
        QFETCH(int, value);
        QFETCH(double, factor);
        QFETCH(qint64, expected);
        // The result is an optional; value() throws if a product was refused, so a refusal cannot
        // pass as a number.
        QCOMPARE(adapt::roundedExtendedProduct(value, factor).value(), expected);
        QCOMPARE(adapt::emulatedRoundedExtendedProduct(value, factor).value(), expected);
    }

    // 2^30 x 2^40 = 2^70 does not fit a 64-bit integer, and infinity and NaN have no integer at
    // all. Each must give an empty result, not a converted one.
    void productsOutOfRangeAreRefused() {
        for (double factor : {std::ldexp(1.0, 40), HUGE_VAL, std::nan("")}) {
            QVERIFY(!adapt::roundedExtendedProduct(1 << 30, factor));
            QVERIFY(!adapt::emulatedRoundedExtendedProduct(1 << 30, factor));
        }
    }

    // The scale factors of the screen sizes the program meets.
    void screenQuotients() {
        QCOMPARE(adapt::extendedQuotient(800, 768), 25.0 / 24.0);
        QCOMPARE(adapt::extendedQuotient(1366, 1024), 1.333984375);
        QCOMPARE(adapt::emulatedExtendedQuotient(1024, 768), 4.0 / 3.0);
        // A double product of 12 and that factor is exactly 12.5.
        QCOMPARE(12 * adapt::extendedQuotient(800, 768), 12.5);
    }

    void emulationMatchesHardwareQuotients() {
        if (std::numeric_limits<long double>::digits != 64)
            QSKIP("long double has no 64-bit significand here");
        // The fixed seed makes a failure repeatable.
        std::mt19937 random(20140921);
        std::uniform_int_distribution<std::int32_t> anyInt(
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        QString mismatch;
        const auto check = [&mismatch](std::int32_t n, std::int32_t d) {
            // The quotient is rounded twice, to 64 bits by the division and to 53 by the cast. The
            // emulation has to reproduce both steps, as a single rounding can differ in the last
            // bit.
            const double hardware = static_cast<double>(static_cast<long double>(n) / d);
            // Compares exactly, without QCOMPARE's tolerance, and keeps only the first mismatch
            // for the report.
            if (mismatch.isEmpty() && hardware != adapt::emulatedExtendedQuotient(n, d))
                mismatch = QStringLiteral("%1 / %2").arg(n).arg(d);
        };
        for (std::int32_t d : {768, 1024, 3, 7, 11, 49, 1000, 12345, 65537, 2147483647})
            for (std::int32_t n = -3000; n <= 20000; ++n)
                check(n, d);
        for (int i = 0; i < 2000000; ++i) {
            const std::int32_t d = anyInt(random);
            // A zero divisor has no quotient to compare.
            if (d != 0)
                check(anyInt(random), d);
        }
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void emulationMatchesHardwareProducts() {
        if (std::numeric_limits<long double>::digits != 64)
            QSKIP("long double has no 64-bit significand here");
        std::mt19937_64 random(768);
        std::uniform_int_distribution<std::int32_t> anyInt(
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        std::uniform_int_distribution<std::int32_t> coordinate(-5000, 5000);
        std::uniform_real_distribution<double> anyFactor(0.0, 4.0);
        QString mismatch;
        const auto check = [&mismatch](std::int32_t value, double factor) {
            const long double product = static_cast<long double>(value) * factor;
            const auto emulated = adapt::emulatedRoundedExtendedProduct(value, factor);
            const auto hardware = adapt::roundedExtendedProduct(value, factor);
            // Both routes must agree on refusing as well as on the value. Where there is a value,
            // it must also equal the long double product rounded here, so a mistake common to both
            // does not pass.
            const bool same =
                emulated == hardware &&
                (!hardware || *hardware == static_cast<std::int64_t>(std::nearbyint(product)));
            if (mismatch.isEmpty() && !same)
                mismatch = QStringLiteral("%1 x %2").arg(value).arg(factor, 0, 'g', 17);
        };
        // The factors of real screen sizes, with every coordinate a window may have.
        for (std::int32_t size = 1; size <= 4000; size += 7)
            for (double factor :
                 {adapt::extendedQuotient(size, 768), adapt::extendedQuotient(size, 1024)})
                for (std::int32_t v = -2000; v <= 5000; v += 3)
                    check(v, factor);
        for (int i = 0; i < 1000000; ++i) {
            // Large values, whose products need rounding to 64 bits first.
            check(anyInt(random), anyFactor(random));
            check(coordinate(random), anyFactor(random));
            // Factors next to halves.
            const double near = std::nextafter(0.5 + coordinate(random), HUGE_VAL) /
                                static_cast<double>(1 + (i % 97));
            // Multiplying by the same divisor leads back to just about the half: with divisor 3
            // and coordinate 7 the factor is a hair above 2.5 and the product lies next to 7.5.
            check(1 + (i % 97), near);
        }
        // Products a hair off a half: rounded to 64 bits first they become
        // the half itself, which then goes to the even neighbour.
        for (std::int32_t v : {2147483647, 2147483645, 1999999999, 1234567891, 1073741825}) {
            // Works only for odd v, as all of these are. An odd v is its own inverse modulo 8, so
            // three bits are right at the start and each step doubles them: 6, 12, 24, 48, 96.
            // Five steps cover 64 bits.
            std::uint64_t inverse = static_cast<std::uint64_t>(v); // of v modulo 2^64
            for (int i = 0; i < 6; ++i)
                inverse *= 2 - static_cast<std::uint64_t>(v) * inverse;
            const std::uint64_t mask = (std::uint64_t{1} << 52) - 1;
            for (std::int64_t offset : {1, -1, 2, -2, 1000, -1000}) {
                // v x significand = 2^51 + offset modulo 2^52: fraction one half + offset x 2^-52
                const std::uint64_t wanted =
                    (std::uint64_t{1} << 51) + static_cast<std::uint64_t>(offset);
                // Bit 52 puts the factor between 1 and 2. It adds a multiple of 2^52 to the
                // product, so the low 52 bits, which hold the fraction, stay as wanted.
                const std::uint64_t significand =
                    (std::uint64_t{1} << 52) | ((inverse * wanted) & mask);
                // Exact, since the significand is below 2^53. The full product has 83 or 84 bits,
                // so rounding to 64 drops at least 19; an offset of up to 1000 is less than half
                // of that unit and vanishes.
                const double factor = std::ldexp(static_cast<double>(significand), -52);
                check(v, factor);
                // Halves must go to the even neighbour on the negative side too.
                check(-v, factor);
            }
        }
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

// Pure arithmetic, so no application object is created.
QTEST_APPLESS_MAIN(TestExtendedArithmetic)
#include "tst_extended_arithmetic.moc"
