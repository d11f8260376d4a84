// libFuzzer target: small patches applied to a valid bank of our own, so that
// the page structure mostly holds and the damage reaches the table
// definitions, rows and long values behind it, and the progress save behind
// them: in place, or moving the row's entries in the indexes Access's table
// designer adds, or rewriting a Text CompleteNum.
//
// Input: one byte choosing the base bank, then patches of
// page (1 byte), offset in the page (2 bytes), length (1 byte) and the bytes.

#include "read_everything.h"

#include "database/jet/writer.h"
#include "tests/testbanks/test_banks.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kPage = 4096;

QByteArray picture(int side, bool noise) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y,
                           noise ? 0xff000000u | quint32(x * 7919 + y * 104729) * 2654435761u
                                 : 0xff3366ffu);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

enum class Progress { Plain, Indexed, IndexedText };

QByteArray makeBank(const QString& path, bool withPassword, Progress progress) {
    testbanks::BankRecipe recipe;
    recipe.withDesignerIndexes = progress != Progress::Plain;
    recipe.versionAsMemo = true; // a long version text reaches the long-value pages
    recipe.questions = {
        {jet::Value::integer(2), jet::Value::bytes(picture(3, false)), jet::Value::text("B")},
        {jet::Value::integer(1), jet::Value::bytes(picture(44, true)), jet::Value::text("A")},
        {jet::Value::integer(3), jet::Value(), jet::Value()}};
    recipe.versions.front().libraryVersion = jet::Value::text(QString(300, QLatin1Char('v')));
    recipe.progress.front().completeNum = progress == Progress::IndexedText
                                              ? jet::Value::text(QStringLiteral("3"))
                                              : jet::Value::integer(3);
    std::vector<jet::TableDefinition> tables = testbanks::tablesOf(recipe);
    if (progress == Progress::IndexedText) {
        tables.back().columns.at(1).type = jet::ColumnType::Text;
        tables.back().columns.at(1).textLength = 12;
    }
    jet::createDatabase(path, tables, withPassword ? QStringLiteral("fuzzpass01") : QString());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const QString& scratchPath() {
    static const QString path = [] {
        std::atexit([] { QFile::remove(scratchPath()); });
        return QDir::temp().filePath(QStringLiteral("chengxiu-fuzz-%1.mdb").arg(::getpid()));
    }();
    return path;
}

const QByteArray& base(int which) {
    static const QByteArray banks[4] = {makeBank(scratchPath(), false, Progress::Plain),
                                        makeBank(scratchPath(), true, Progress::Plain),
                                        makeBank(scratchPath(), true, Progress::Indexed),
                                        makeBank(scratchPath(), false, Progress::IndexedText)};
    return banks[which & 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    QByteArray bank = base(data[0]);
    const int pages = int(bank.size() / kPage);
    size_t at = 1;
    while (at + 4 <= size) {
        const int page = data[at] % pages;
        const int offset = (data[at + 1] | data[at + 2] << 8) % kPage;
        const int length = std::min<int>(data[at + 3], int(size - at - 4));
        at += 4;
        for (int i = 0; i < length && offset + i < kPage; ++i)
            bank[page * kPage + offset + i] = char(data[at + i]);
        at += size_t(length);
    }
    hostile::readEverything(scratchPath(), bank);
    return 0;
}
