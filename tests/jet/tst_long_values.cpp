// Long values (pictures) whose rows state lengths that lie: the bytes read
// end where the value's own rows or its stated length end, every other value
// stays intact, and the memory they are read into stays bounded by the file.

#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/long_value_format.h"
#include "database/jet/long_values.h"
#include "database/jet/page_file.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <functional>

using namespace jet;

namespace {

constexpr int kPage = 4096;
// The first word of a long value's header is its stated length with one of these flags OR-ed in; a
// chained value carries neither flag, so its word is the bare length.
constexpr quint32 kOnePage = detail::longvalue::singleRowFlag;
constexpr quint32 kInRow = detail::longvalue::inlineFlag;

// Neighbouring bytes differ by 7, modulo 256, so two zero bytes never stand side by side. The
// seeds used below all differ, so at a given offset no two pictures hold the same byte and one
// read in place of another shows up.
QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + seed);
    return bytes;
}

// The pictures of the bank, in row order: a chain of three pages, a value on
// one page, one kept in its row, a second chain, an empty value.
const QByteArray kChain = pattern(9001, 3);
const QByteArray kOnePageValue = pattern(1501, 5);
const QByteArray kInRowValue = pattern(40, 9);
// One byte more than two whole pages (2 * 4096 = 8192), so this chain cannot fit in two.
const QByteArray kSecondChain = pattern(8193, 11);

std::vector<QByteArray> pictures() {
    return {kChain, kOnePageValue, kInRowValue, kSecondChain, QByteArray()};
}

// Pages that hold long values carry the same type byte 0x01 as row pages; the LVAL mark at offset
// 4 tells them apart, and they are skipped so that picture bytes are not searched for headers.
bool isRowPage(const QByteArray& bank, int page) {
    return quint8(bank[page * kPage]) == 0x01 && bank.mid(page * kPage + 4, 4) != "LVAL";
}

// Where the header of the long value with this first word lies in the rows.
int headerOf(const QByteArray& bank, quint32 word) {
    // The word is searched for as it lies on the disk, low byte first: 9001 is 0x2329, so the key
    // is 29 23 00 00. The picture kept in its row cannot match such a key by chance, as it has no
    // two zero bytes together.
    QByteArray key(4, '\0');
    qToLittleEndian<quint32>(word, key.data());
    // The search starts after page 0 and takes the first match. Each page is searched by itself,
    // so a match never straddles two pages.
    for (int p = 1; p < bank.size() / kPage; ++p) {
        if (!isRowPage(bank, p))
            continue;
        const int at = int(bank.mid(p * kPage, kPage).indexOf(key));
        if (at >= 0)
            return p * kPage + at;
    }
    // Callers must test for this before patching, since putWord does not check its offset.
    return -1;
}

// Works only while the header still states the true length: once a patch has overwritten the word,
// the value can no longer be found this way.
int chainHeader(const QByteArray& bank, const QByteArray& value) {
    return headerOf(bank, quint32(value.size()));
}

int onePageHeader(const QByteArray& bank) {
    return headerOf(bank, quint32(kOnePageValue.size()) | kOnePage);
}

void putWord(QByteArray& bank, int at, quint32 value) {
    // The word is overwritten in place, so nothing in the bank moves. Asking for data() on a
    // non-const array detaches it, which leaves pristine_ untouched when the bank is a copy of it.
    qToLittleEndian<quint32>(value, bank.data() + at);
}

using Patch = std::function<bool(QByteArray&)>;

} // namespace

Q_DECLARE_METATYPE(Patch)
Q_DECLARE_METATYPE(std::vector<QByteArray>)
Q_DECLARE_METATYPE(std::vector<jet::detail::LongValueRef>)

class TestLongValues : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // The bank as createDatabase wrote it. Tests patch a copy, so they do not depend on the order
    // they run in.
    QByteArray pristine_;

    // Every call overwrites the same file, so a bank from an earlier call must no longer be
    // needed. A failure ends the run through qFatal because QVERIFY returns without a value and
    // cannot be used in a function that returns one.
    QString writeBank(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("patched.mdb"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write the patched bank");
        return path;
    }

    // Errors from opening or reading pass through to the caller, which twoValuesShareTheirRows
    // relies on.
    static std::vector<QByteArray> readPictures(const QString& path) {
        auto db = Database::open(path, Database::Mode::ReadOnly);
        const Table table = db->readTable(QStringLiteral("pictures1"));
        std::vector<QByteArray> out;
        for (const Row& row : table.rows)
            out.push_back(row.values[1].toBytes());
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        TableDefinition questions{QStringLiteral("pictures1"),
                                  {column("sn", ColumnType::LongInteger),
                                   column("pic", ColumnType::OleObject),
                                   column("answer", ColumnType::Text, 4)},
                                  {}};
        int sn = 1;
        for (const QByteArray& picture : pictures())
            questions.rows.push_back(
                {Value::integer(sn++), Value::bytes(picture), Value::text(QStringLiteral("A"))});
        const QString path = dir_.filePath(QStringLiteral("bank.mdb"));
        createDatabase(path, {questions});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pristine_ = file.readAll();
        // These checks confirm that each value was stored in the form its test needs. If the
        // writer chose another form, the search would give -1 and the patches would have nothing
        // to change.
        QVERIFY(chainHeader(pristine_, kChain) > 0);
        QVERIFY(chainHeader(pristine_, kSecondChain) > 0);
        QVERIFY(onePageHeader(pristine_) > 0);
        QVERIFY(headerOf(pristine_, quint32(kInRowValue.size()) | kInRow) > 0);
    }

    // A stated length beyond the value's rows gives the bytes its rows hold;
    // one short of them cuts the value there. The values after it are read
    // whole either way.
    void statedLengthLies_data() {
        QTest::addColumn<Patch>("patch");
        QTest::addColumn<std::vector<QByteArray>>("expected");

        // Builds a patch that finds the header when it is run, not when the row is made, and
        // reports false if there is none, so the test fails instead of passing on an unpatched
        // bank.
        const auto stated = [](std::function<int(const QByteArray&)> header, quint32 word) {
            return Patch([header, word](QByteArray& bank) {
                const int at = header(bank);
                if (at < 0)
                    return false;
                putWord(bank, at, word);
                return true;
            });
        };
        const auto chain = [](const QByteArray& bank) { return chainHeader(bank, kChain); };
        std::vector<QByteArray> whole = pictures();

        QTest::newRow("chain states more than its rows hold")
            << stated(chain, quint32(kChain.size()) + 5000) << whole;
        QTest::newRow("chain states the largest length there is")
            << stated(chain, 0x3fffffffu) << whole;
        std::vector<QByteArray> cut = whole;
        // 5000 is more than one page of 4096 bytes, so the cut falls after the first row of the
        // chain, not inside it.
        cut[0] = kChain.left(5000);
        QTest::newRow("chain states less than its rows hold") << stated(chain, 5000) << cut;
        // Starts again from the true pictures, so that each case expects a change in one value
        // only.
        cut = whole;
        cut[0] = QByteArray("");
        QTest::newRow("chain states no bytes at all") << stated(chain, 0) << cut;

        QTest::newRow("one-page value states more than a page")
            << stated(onePageHeader, kOnePage | 100000) << whole;
        cut = whole;
        cut[1] = kOnePageValue.left(700);
        QTest::newRow("one-page value states less than its row")
            << stated(onePageHeader, kOnePage | 700) << cut;

        QTest::newRow("every value states the largest length there is")
            << Patch([](QByteArray& bank) {
                   // All three headers are found before any is overwritten, because the search key
                   // is the very length being replaced; if one is missing the bank stays as it
                   // was.
                   const int first = chainHeader(bank, kChain);
                   const int second = chainHeader(bank, kSecondChain);
                   const int onePage = onePageHeader(bank);
                   if (first < 0 || second < 0 || onePage < 0)
                       return false;
                   putWord(bank, first, 0x3fffffffu);
                   putWord(bank, second, 0x3fffffffu);
                   putWord(bank, onePage, kOnePage | 0x3fffffffu);
                   return true;
               })
            << whole;
    }

    void statedLengthLies() {
        QFETCH(Patch, patch);
        QFETCH(std::vector<QByteArray>, expected);
        QByteArray bank = pristine_;
        QVERIFY(patch(bank));
        const std::vector<QByteArray> read = readPictures(writeBank(bank));
        QCOMPARE(read.size(), expected.size());
        // Compares with QVERIFY2 so that a failure names the picture and both sizes; i + 1 is also
        // its sn.
        for (size_t i = 0; i < read.size(); ++i)
            QVERIFY2(read[i] == expected[i],
                     qPrintable(QStringLiteral("picture %1: %2 bytes, %3 expected")
                                    .arg(i + 1)
                                    .arg(read[i].size())
                                    .arg(expected[i].size())));
    }

    // Two values naming the same rows would each take the bytes again; no
    // file Access writes does that, and it is refused as damage.
    void twoValuesShareTheirRows() {
        QByteArray bank = pristine_;
        const int first = chainHeader(bank, kChain);
        const int second = chainHeader(bank, kSecondChain);
        QVERIFY(first > 0 && second > 0);
        // Copies the four bytes after the length word, which say where the value's rows start. The
        // second value keeps its own length of 8193 but now leads to the first one's rows.
        bank.replace(second + 4, 4, bank.mid(first + 4, 4));
        const QString path = writeBank(bank);
        try {
            readPictures(path);
            QFAIL("a bank whose values share their rows was read");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Format);
        }
    }

    // The block the values are read into, from the stated lengths alone.
    void blockBytes_data() {
        QTest::addColumn<std::vector<detail::LongValueRef>>("refs");
        QTest::addColumn<int>("filePages");
        QTest::addColumn<qint64>("expected");

        const auto ref = [](detail::LongValueRef::Where where, quint32 stated, int inRow = 0) {
            detail::LongValueRef r;
            r.where = where;
            r.statedLength = stated;
            r.inRow = QByteArray(inRow, 'x');
            return r;
        };
        using Where = detail::LongValueRef::Where;
        // The sum, 10542, is far below the 40 pages of the file (163840 bytes), so no limit
        // applies.
        QTest::newRow("honest lengths, exactly their sum")
            << std::vector<detail::LongValueRef>{ref(Where::Chain, 9001), ref(Where::OnePage, 1501),
                                                 ref(Where::InRow, 40, 40), ref(Where::Empty, 0)}
            << 40 << qint64(9001 + 1501 + 40);
        QTest::newRow("a one-page value, at most a page")
            << std::vector<detail::LongValueRef>{ref(Where::OnePage, 100000)} << 40
            << qint64(kPage);
        // The file's size limits the chains together, not each one: 163840 bytes for both. The
        // value in its row adds the 60 bytes it really has, not the length it states, which makes
        // 163900.
        QTest::newRow("chains stating 1 GiB each, at most the file and the row bytes")
            << std::vector<detail::LongValueRef>{ref(Where::Chain, 0x3fffffffu),
                                                 ref(Where::Chain, 0x3fffffffu),
                                                 ref(Where::InRow, 0x3fffffffu, 60)}
            << 40 << qint64(40 * kPage + 60);
    }

    void blockBytes() {
        QFETCH(std::vector<detail::LongValueRef>, refs);
        QFETCH(int, filePages);
        QFETCH(qint64, expected);
        // The pages are all zero; the expected sizes depend on how many there are, not on what
        // they hold.
        const QString path = writeBank(QByteArray(filePages * kPage, '\0'));
        const detail::PageFile file(path, detail::PageFile::Access::Read, kPage, 0);
        detail::PageLayout layout;
        detail::LongValueReader reader(file, layout);
        for (size_t i = 0; i < refs.size(); ++i)
            reader.note(i, 1, refs[i], false);
        // Repeats the first value as memo text. In the first case, counting it would give 19543
        // instead of 10542.
        reader.note(refs.size(), 2, refs.front(), true); // memo text goes elsewhere
        QCOMPARE(qint64(reader.blockBytes()), expected);
    }

    // A picture taken out of its table keeps its bytes after the table is gone.
    void valueOutlivesItsTable() {
        // Declared outside the block so that the table and the database are both destroyed before
        // the bytes are compared.
        Value kept;
        {
            auto db = Database::open(writeBank(pristine_), Database::Mode::ReadOnly);
            const Table table = db->readTable(QStringLiteral("pictures1"));
            kept = table.rows.at(0).values.at(1);
        }
        QCOMPARE(kept.toBytes(), kChain);
    }
};

QTEST_GUILESS_MAIN(TestLongValues)
#include "tst_long_values.moc"
