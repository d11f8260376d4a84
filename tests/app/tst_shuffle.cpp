#include "runtime/random.h"
#include "test_main/quiz_state.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Seeds 1, 2, 3, ... one per draw, counted.
struct CountingSeeds {
    quint32 next = 1;
    int calls = 0;
    void install() {
        rtl::setSeedSource([this] {
            ++calls;
            return next++;
        });
    }
};

bool IsPermutationOfOneToN(const rand_t& buffer, int n) {
    std::vector<qint32> numbers(buffer.begin() + 1, buffer.end());
    std::sort(numbers.begin(), numbers.end());
    std::vector<qint32> expected(n);
    std::iota(expected.begin(), expected.end(), 1);
    return numbers == expected;
}

double ChiSquare(const std::vector<int>& counts, double expected) {
    double sum = 0;
    for (int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

} // namespace

class TestShuffle : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rtl::setSeedSource({}); }

    void ordersEveryNumberOnce_data();
    void ordersEveryNumberOnce();
    void drawsFromTheTopDown();
    void seedsAfreshAtEveryDraw();
    void everyOrderEquallyLikely();
    void everyQuestionEquallyLikelyInEachSlot();
    void generatorStaysBelowItsBound();
};

void TestShuffle::ordersEveryNumberOnce_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("an exam's worth") << 20;
    QTest::newRow("a bank of 84") << 84;
    QTest::newRow("a large bank") << 5000;
}

void TestShuffle::ordersEveryNumberOnce() {
    QFETCH(int, n);
    rand_t buffer{7, 7, 7}; // left over from an earlier draw
    ShuffleNumbers(buffer, n);
    QCOMPARE(buffer.size(), n + 1);
    QCOMPARE(buffer[0], 0); // the countdown ran out
    QVERIFY(IsPermutationOfOneToN(buffer, n));
}

// The order is the top-down Fisher–Yates pass: countdown c swaps element
// c with element r + 1 for r drawn below c, from one freshly seeded generator.
void TestShuffle::drawsFromTheTopDown() {
    rtl::setSeedSource([] { return 12345u; });
    rand_t buffer;
    ShuffleNumbers(buffer, 30);

    std::vector<qint32> expected(31);
    std::iota(expected.begin(), expected.end(), 0);
    rtl::RandomGenerator generator;
    generator.seed(12345u);
    for (int c = 30; c >= 1; --c)
        std::swap(expected[generator.below(c) + 1], expected[c]);
    expected[0] = 0;
    QCOMPARE(std::vector<qint32>(buffer.begin(), buffer.end()), expected);
}

void TestShuffle::seedsAfreshAtEveryDraw() {
    CountingSeeds seeds;
    seeds.install();
    rand_t first;
    rand_t second;
    ShuffleNumbers(first, 84);
    ShuffleNumbers(second, 84);
    QCOMPARE(seeds.calls, 2);
    QVERIFY(first != second); // different seeds, different orders

    rtl::setSeedSource([] { return 99u; });
    rand_t again1;
    rand_t again2;
    ShuffleNumbers(again1, 84);
    ShuffleNumbers(again2, 84);
    QCOMPARE(again1, again2); // the order depends on the seed alone
}

// Over 24000 draws of 1..4 (seeds 1 ... 24000, so the test is deterministic)
// each of the 24 orders should come up about 1000 times. The limit is the
// chi-square value for 23 degrees of freedom at p = 0.001.
void TestShuffle::everyOrderEquallyLikely() {
    CountingSeeds seeds;
    seeds.install();
    std::map<std::vector<qint32>, int> orders;
    const int draws = 24000;
    rand_t buffer;
    for (int i = 0; i < draws; ++i) {
        ShuffleNumbers(buffer, 4);
        ++orders[std::vector<qint32>(buffer.begin() + 1, buffer.end())];
    }
    QCOMPARE(int(orders.size()), 24);
    std::vector<int> counts;
    for (const auto& entry : orders)
        counts.push_back(entry.second);
    const double chi2 = ChiSquare(counts, draws / 24.0);
    QVERIFY2(chi2 < 49.73, qPrintable(QString::number(chi2)));
}

// The exam takes the first 20 elements: every question of a bank of 84 should
// be as likely as any other in slot 1 and in slot 20 (83 degrees of freedom,
// p = 0.001).
void TestShuffle::everyQuestionEquallyLikelyInEachSlot() {
    CountingSeeds seeds;
    seeds.install();
    const int n = 84;
    const int draws = 42000;
    std::vector<int> first(n, 0);
    std::vector<int> twentieth(n, 0);
    rand_t buffer;
    for (int i = 0; i < draws; ++i) {
        ShuffleNumbers(buffer, n);
        ++first[buffer[1] - 1];
        ++twentieth[buffer[20] - 1];
    }
    const double limit = 128.0; // about p = 0.001
    const double chiFirst = ChiSquare(first, double(draws) / n);
    const double chiTwentieth = ChiSquare(twentieth, double(draws) / n);
    QVERIFY2(chiFirst < limit, qPrintable(QString::number(chiFirst)));
    QVERIFY2(chiTwentieth < limit, qPrintable(QString::number(chiTwentieth)));
}

void TestShuffle::generatorStaysBelowItsBound() {
    rtl::RandomGenerator generator;
    generator.seed(7);
    QCOMPARE(generator.below(0), 0u);
    for (int i = 0; i < 1000; ++i) {
        QCOMPARE(generator.below(1), 0u);
        QVERIFY(generator.below(3) < 3u);
        QVERIFY(generator.below(0x80000001u) < 0x80000001u);
    }
}

QTEST_APPLESS_MAIN(TestShuffle)
#include "tst_shuffle.moc"
