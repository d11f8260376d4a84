/*
 * Times the opening of the question query on each bank against two plain reads of the same file,
 * one through a reused block and one into new memory. Each bank gets its own rows from the medians
 * of its rounds. The time per question is kept as well, and the last bank is compared with the
 * first at the end, so the banks must come in ascending size.
 */
#include "bench_figures.h"

#include "database/dataset/dataset.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_schema.h"

#include <malloc.h>
#include <stdexcept>

namespace bench {

void measureQueryOpen(const std::vector<BenchBank>& banks, int repeats, ResultTable& table) {
    std::vector<double> perQuestion;
    for (const BenchBank& bank : banks) {
        // Done before the first timing, so that the disk's speed does not enter the figures.
        warmPageCache(bank.path);
        const auto connection = questionbank::openBank(bank.path, benchPassword());
        // Declared after the connection, so it is destroyed first and does not outlive what it
        // points to.
        dataset::Query query;
        query.setConnection(connection.get());
        query.setSql(questionbank::questionTable().selectText);

        // Interleaved, so that a burst of load elsewhere hits both alike.
        std::vector<double> opens;
        std::vector<double> reads;
        std::vector<double> streams;
        for (int i = 0; i < repeats; ++i) {
            qint64 start = monotonicNs();
            query.open();
            opens.push_back(double(monotonicNs() - start) / 1e6);
            // A query that fetched too little would look fast, so the count is checked, after the
            // clock has been read. Closing is left out of the time too.
            if (query.recordCount() != bank.questions)
                throw std::runtime_error("the question query did not fetch every question");
            query.close();
            // Freed memory goes back to the system, so the next open gets
            // fresh pages as the program's one open at start-up does.
            malloc_trim(0);

            start = monotonicNs();
            // A short read would lower the floor and spoil the ratio, so it ends the benchmark.
            if (readIntoNewMemory(bank.path) != bank.fileBytes)
                throw std::runtime_error("the bank file did not read completely");
            reads.push_back(double(monotonicNs() - start) / 1e6);

            start = monotonicNs();
            if (readSequentially(bank.path) != bank.fileBytes)
                throw std::runtime_error("the bank file did not read completely");
            streams.push_back(double(monotonicNs() - start) / 1e6);
        }
        const double open = median(opens);
        const double read = median(reads);
        const double stream = median(streams);
        // The verdict rests on the read through the reused block, the faster floor to expect,
        // since no new pages have to be provided. The read into new memory is stated without a
        // target.
        const double ratio = open / stream;
        perQuestion.push_back(open / bank.questions);
        // The smallest bank's figures are mostly fixed costs (catalog, table
        // definition, page checks) and are only stated.
        const bool judged = bank.questions >= 1000;
        table.add(QStringLiteral("query open, %1 questions (%2 file)")
                      .arg(bank.questions)
                      .arg(formatBytes(bank.fileBytes)),
                  formatMs(open),
                  formatMs(stream) + QStringLiteral(" read via one reused 1 MiB block"),
                  ratioText(ratio), judged ? QStringLiteral("<= 5 x") : QStringLiteral("stated"),
                  judged ? (ratio <= 5 ? QStringLiteral("yes") : QStringLiteral("no")) : QString());
        table.add(QStringLiteral("  the same against a read into new memory"), QString(),
                  formatMs(read) + QStringLiteral(" read"), ratioText(open / read), QString(),
                  QString());
    }
    // With a single bank there is no growth to show.
    if (banks.size() >= 2) {
        // If 100 questions open in 1.5 ms and 5000 in 60 ms, that is 0.015 and 0.012 ms per
        // question, a growth of 0.80, well under 1.5. Time that rises faster than the number of
        // questions pushes it above 1.
        const double growth = perQuestion.back() / perQuestion.front();
        table.addJudged(QStringLiteral("query open per question, %1 vs %2 questions")
                            .arg(banks.back().questions)
                            .arg(banks.front().questions),
                        formatMs(perQuestion.back()), formatMs(perQuestion.front()), growth, 1.5);
    }
}

} // namespace bench
