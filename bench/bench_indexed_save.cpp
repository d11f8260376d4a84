#include "bench_figures.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_records.h"
#include "tests/testbanks/test_banks.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace bench {

namespace {

// A small bank whose progress table has the primary key, and with
// `designerIndexes` also the indexes Access's table designer adds on userid
// and CompleteNum; made anew in `folder`.
QString progressBank(const QString& folder, bool designerIndexes) {
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the bank folder");
    testbanks::BankRecipe recipe;
    for (int n = 1; n <= 20; ++n)
        recipe.questions.push_back({jet::Value::integer(n), jet::Value::bytes("picture"),
                                    jet::Value::text(QStringLiteral("A"))});
    recipe.withPrimaryKeys = true;
    recipe.withDesignerIndexes = designerIndexes;
    recipe.password = benchPassword();
    const QString path = QDir(folder).filePath(QStringLiteral("data.dat"));
    QFile::remove(path);
    testbanks::writeBank(path, recipe);
    return path;
}

// Median milliseconds of storeProgress on one connection, as the program
// saves at the end of each practice.
double medianSave(const QString& path, int repeats) {
    const auto connection = questionbank::openBank(path, benchPassword());
    qint32 reached = 100;
    return medianMs(repeats, [&] { questionbank::storeProgress(*connection, ++reached); });
}

} // namespace

void measureIndexedSave(const QString& cacheFolder, int repeats, ResultTable& table) {
    const QString plain =
        progressBank(QDir(cacheFolder).filePath(QStringLiteral("save-plain")), false);
    const QString indexed =
        progressBank(QDir(cacheFolder).filePath(QStringLiteral("save-indexed")), true);
    // Alternated, so that both see the same state of the disk.
    std::vector<double> plainSaves, indexedSaves;
    for (int round = 0; round < 3; ++round) {
        plainSaves.push_back(medianSave(plain, repeats));
        indexedSaves.push_back(medianSave(indexed, repeats));
    }
    const double floor = median(plainSaves);
    const double save = median(indexedSaves);
    table.addJudged(QStringLiteral("progress save, CompleteNum indexed (storeProgress)"),
                    formatMs(save), formatMs(floor) + QStringLiteral(" not indexed"), save / floor,
                    1.5);
}

} // namespace bench
