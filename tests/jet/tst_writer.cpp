/*
 * Checks the database writer by building Jet 4 files from table definitions in memory and reading
 * them back. Fixtures made by name in bankFixture go through jet::createDatabase into a temporary
 * folder, and the result is then read in three separate ways: by the mdbtools programs, by direct
 * decoding of page bytes, and by jet::Database. The byte-level check takes its list of tables from
 * mdb-json, so it needs the tools as well and is skipped without them. Two further groups feed in
 * bad tables, passwords and paths, and expect a jet::Error of a given kind with nothing on disk
 * changed. Test functions share no state: each run has its own QTemporaryDir.
 */
#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/header.h"
#include "database/jet/writer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using jet::ColumnType;
using jet::TableDefinition;
using jet::Value;

namespace {

// The byte offsets in the page helpers below belong to the 4096-byte page layout, so this number
// can't be changed by itself.
constexpr int pageSize = 4096;

// Fills the bytes from a linear congruential generator, so one size and seed give the same picture
// on every run and the expected value can be rebuilt for comparison. The arithmetic is unsigned
// and wraps modulo 2^32. The top byte of the state is used because the low bits of such a
// generator repeat after short periods.
QByteArray patternBytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// Builds one row per picture. The answer letter follows from sn modulo 4, so sn 1 gives B and sn 4
// gives A. sn must not be negative, since the remainder would then be a negative index into the
// four letters.
TableDefinition questionTable(const std::vector<std::pair<int, Value>>& pictures) {
    TableDefinition table;
    table.name = QStringLiteral("pictures1");
    table.columns = {{QStringLiteral("sn"), ColumnType::LongInteger, 0},
                     {QStringLiteral("pic"), ColumnType::OleObject, 0},
                     {QStringLiteral("answer"), ColumnType::Text, 255}};
    const QString answers = QStringLiteral("ABCD");
    for (const auto& [sn, picture] : pictures)
        table.rows.push_back({Value::integer(sn), picture, Value::text(answers.at(sn % 4))});
    return table;
}

TableDefinition versionTable() {
    TableDefinition table;
    table.name = QStringLiteral("VersionInfo");
    table.columns = {{QStringLiteral("VerID"), ColumnType::LongInteger, 0},
                     {QStringLiteral("GroupName"), ColumnType::Text, 50},
                     {QStringLiteral("LibraryVersion"), ColumnType::Text, 50}};
    table.rows = {{Value::integer(1), Value::text(QStringLiteral("初级组")),
                   Value::text(QStringLiteral("2024.09"))}};
    return table;
}

// With withRow false the table has columns but no rows, which also makes it the base for the bad
// definitions in refusesBadInput_data.
TableDefinition userTable(bool withRow) {
    TableDefinition table;
    table.name = QStringLiteral("UserInfo");
    table.columns = {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                     {QStringLiteral("CompleteNum"), ColumnType::LongInteger, 0}};
    if (withRow)
        table.rows = {{Value::integer(1), Value::integer(20)}};
    return table;
}

// The banks the tests write and read back.
std::vector<TableDefinition> bankFixture(const QString& name) {
    // The sizes sit on both sides of each storage limit: 64 and 65 bytes, then 4076 and 4077. 8152
    // is exactly twice 4076, a length where an off-by-one in splitting the chain would show.
    if (name == QLatin1String("question bank")) {
        // Pictures inline (up to 64 bytes), on one LVAL row (up to 4076
        // bytes) and in chains of LVAL rows; Null and empty pictures.
        return {questionTable({{1, Value::bytes(patternBytes(200, 1))},
                               {2, Value::bytes(patternBytes(3000, 2))},
                               {3, Value::bytes(patternBytes(20000, 3))},
                               {4, Value()},
                               {5, Value::bytes(QByteArray())},
                               {6, Value::bytes(patternBytes(64, 6))},
                               {7, Value::bytes(patternBytes(65, 7))},
                               {8, Value::bytes(patternBytes(4076, 8))},
                               {9, Value::bytes(patternBytes(4077, 9))},
                               {10, Value::bytes(patternBytes(8152, 10))}}),
                versionTable(), userTable(true)};
    }
    if (name == QLatin1String("texts and memos")) {
        TableDefinition table;
        table.name = QStringLiteral("Notes");
        table.columns = {{QStringLiteral("id"), ColumnType::LongInteger, 0},
                         {QStringLiteral("title"), ColumnType::Text, 10},
                         {QStringLiteral("body"), ColumnType::Memo, 0}};
        // At two bytes a character the 2038 repeated ones take 4076 bytes, the most that one LVAL
        // row holds, and the last one brings the memo to 4078. That final character differs from
        // the rest, so a lost or misplaced tail is noticed.
        const QString longChinese = QString(2038, QChar(0x9898)) + QStringLiteral("完");
        // Covers line breaks, quotes, a backslash, a tab, a leading byte order mark and letters
        // outside ASCII. The title "0123456789" fills its ten-character column exactly, and the
        // base64 memo is 40000 characters long, enough for a long chain.
        const QList<QPair<QString, QString>> texts = {
            {QStringLiteral("中文题目"), QStringLiteral("第一行\r\n第二行")},
            {QStringLiteral("\"quoted\""), QStringLiteral("back\\slash, comma; tab\there")},
            {QStringLiteral("0123456789"), QString(2000, QChar(0x4e2d))},
            {QStringLiteral("edge"), longChinese},
            {QStringLiteral("long memo"), QString::fromLatin1(patternBytes(30000, 4).toBase64())},
            {QString(QChar(0xfeff)) + QStringLiteral("bom"),
             QString(QChar(0xfeff)) + QStringLiteral("starts with a byte order mark")},
            {QStringLiteral("äöüß€"), QStringLiteral("ÄÖÜ €")},
        };
        int id = 1;
        for (const auto& [title, body] : texts)
            table.rows.push_back({Value::integer(id++), Value::text(title), Value::text(body)});
        // Null and empty text get separate rows, 8 and 9. expectedJson maps both to the same
        // result, so only the comparison of Value objects in readByEngine can tell them apart. The
        // last row has a Null in the first column instead.
        table.rows.push_back({Value::integer(id++), Value(), Value()});
        table.rows.push_back(
            {Value::integer(id++), Value::text(QString()), Value::text(QString())});
        table.rows.push_back({Value(), Value::text(QStringLiteral("no id")), Value()});
        return {table};
    }
    if (name == QLatin1String("many rows")) {
        TableDefinition table;
        table.name = QStringLiteral("Numbers");
        table.columns = {{QStringLiteral("n"), ColumnType::LongInteger, 0},
                         {QStringLiteral("word"), ColumnType::Text, 50},
                         {QStringLiteral("square"), ColumnType::LongInteger, 0}};
        // The integers alone need 12000 bytes or more, so the rows must spread over several data
        // pages. Every seventh square is Null, beginning with row 0, which mixes rows with and
        // without a missing value on the same page.
        for (int i = 0; i < 3000; ++i)
            table.rows.push_back({Value::integer(i), Value::text(QStringLiteral("第%1行").arg(i)),
                                  i % 7 == 0 ? Value() : Value::integer(qint64(i) * i)});
        return {table, userTable(true)};
    }
    if (name == QLatin1String("integers")) {
        TableDefinition table;
        table.name = QStringLiteral("Extremes");
        table.columns = {{QStringLiteral("value"), ColumnType::LongInteger, 0}};
        // Both ends of the 32-bit range must be accepted. The values one step beyond them are in
        // refusesBadInput_data and must be refused.
        for (qint64 v : {qint64(std::numeric_limits<qint32>::min()), qint64(-1), qint64(0),
                         qint64(1), qint64(std::numeric_limits<qint32>::max())})
            table.rows.push_back({Value::integer(v)});
        return {table};
    }
    if (name == QLatin1String("empty tables")) {
        // Two tables without rows surround one with a single row, so a table that stores nothing
        // still has to get a valid definition, data page and usage maps.
        return {questionTable({}), versionTable(), userTable(false)};
    }
    if (name == QLatin1String("five megabyte picture")) {
        // The large picture has 5242883 bytes, so at 4076 bytes a row it needs at least 1287 LVAL
        // rows. It makes the usage maps cover far more pages than the other fixtures do, and the
        // small pictures around it show whether neighbouring rows survive.
        return {questionTable({{1, Value::bytes(patternBytes(16, 1))},
                               {2, Value::bytes(patternBytes(5 * 1024 * 1024 + 3, 2))},
                               {3, Value::bytes(patternBytes(100, 3))}}),
                userTable(true)};
    }
    // An unknown name gives no tables at all, so the names in fixtureNames must match the branches
    // above exactly.
    return {};
}

QStringList fixtureNames() {
    return {QStringLiteral("question bank"), QStringLiteral("texts and memos"),
            QStringLiteral("many rows"),     QStringLiteral("integers"),
            QStringLiteral("empty tables"),  QStringLiteral("five megabyte picture")};
}

// A single tool not found on the PATH is enough for false, and the callers then skip their test
// instead of failing it.
bool haveMdbTools() {
    for (const char* tool : {"mdb-ver", "mdb-tables", "mdb-export", "mdb-json"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

// Returns standard output, or an empty array if the program can't start, runs longer than two
// minutes, crashes or exits with a nonzero code. A failure therefore looks like empty output to
// the caller, and the warning is what tells the two apart.
QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// mdb-json prints one object per line, so rows come back in printed order and can be compared by
// index. A line that can't be parsed still adds an empty object, which keeps later rows at their
// right index and leaves the row count intact.
std::vector<QJsonObject> jsonRows(const QString& path, const QString& table) {
    std::vector<QJsonObject> rows;
    const QByteArray out = runTool(QStringLiteral("mdb-json"), {path, table});
    for (const QByteArray& line : out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // Qt's JSON parser drops a raw U+FEFF inside a string; keep it escaped.
        QByteArray escaped = line;
        // The three bytes are U+FEFF in UTF-8. Replacing them with the six-character escape gives
        // the parser the same character in a form it keeps, which the "bom" row of the text
        // fixture depends on.
        escaped.replace("\xef\xbb\xbf", "\\ufeff");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(escaped, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning() << "mdb-json printed a line that is not JSON:" << line.left(200);
        rows.push_back(doc.object());
    }
    return rows;
}

// What mdb-json prints for a value: nothing for Null and for the empty text
// (it cannot tell them apart), numbers, strings, and {"$binary": base64}.
QJsonValue expectedJson(const Value& value, ColumnType type) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return QJsonValue(QJsonValue::Undefined);
    case Value::Kind::Integer:
        // JSON numbers are doubles in Qt, and a double holds every 32-bit integer exactly, so the
        // comparison loses nothing.
        return QJsonValue(double(value.toInteger()));
    case Value::Kind::Text:
        return value.toText().isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                        : QJsonValue(value.toText());
    case Value::Kind::Bytes:
        if (type == ColumnType::OleObject)
            return QJsonObject{
                {QStringLiteral("$binary"), QString::fromLatin1(value.toBytes().toBase64())},
                {QStringLiteral("$type"), QStringLiteral("00")}};
        return QJsonValue(QString::fromLatin1(value.toBytes()));
    default:
        return QJsonValue(QJsonValue::Undefined);
    }
}

// --- a small independent look at the pages ---------------------------------

quint32 u16(const QByteArray& b, qint64 at) {
    // Little-endian: bytes 34 12 give 0x1234. The uchar casts matter because a plain char of 0x80
    // or more may be negative and would then set all the upper bits.
    return quint32(uchar(b.at(at))) | quint32(uchar(b.at(at + 1))) << 8;
}

quint32 u32(const QByteArray& b, qint64 at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

QByteArray pageOf(const QByteArray& file, quint32 page) {
    // The page number is widened before the multiplication, so offsets beyond 4 GB don't wrap. A
    // page past the end of the file gives an empty array.
    return file.mid(qint64(page) * pageSize, pageSize);
}

// An address holds the page number in its upper 24 bits and the row number in the low byte, so
// 0x0203 is row 3 of page 2. The 16-bit row offsets start at byte 14 of the page, and the mask
// drops their top three bits, which are flags.
QByteArray rowAt(const QByteArray& file, quint32 address) {
    const QByteArray page = pageOf(file, address >> 8);
    const int row = int(address & 0xff);
    const int start = int(u16(page, 14 + 2 * row) & 0x1fff);
    // Rows are packed from the end of the page downwards, so a row ends where the one before it
    // starts. With offsets 4000 and 3900, row 0 is bytes 4000 to 4095 and row 1 is bytes 3900 to
    // 3999.
    const int end = row == 0 ? pageSize : int(u16(page, 14 + 2 * (row - 1)) & 0x1fff);
    return page.mid(start, end - start);
}

// Turns a usage map row into the set of page numbers it marks. The first byte selects the form: 0
// has the bitmap in the row itself, 1 has a list of pages that hold bitmaps. Any other form adds
// 0xffffffff, which is no page of the file, so that the comparison in the caller fails.
QSet<quint32> mapPages(const QByteArray& file, const QByteArray& map) {
    QSet<quint32> pages;
    if (map.isEmpty())
        return pages;
    if (map[0] == 0) {
        // Bit 0 of byte 5 stands for the page number stored in bytes 1 to 4. If that number is 10
        // and byte 5 is 0x05, the map marks pages 10 and 12.
        const quint32 first = u32(map, 1);
        for (int i = 0; i < (map.size() - 5) * 8; ++i)
            if (uchar(map[5 + i / 8]) & (1 << (i % 8)))
                pages.insert(first + quint32(i));
    } else if (map[0] == 1) {
        // A bitmap page has 4 header bytes, which leaves 4092 * 8 = 32736 bits. Entry 0 covers
        // pages 0 to 32735 and entry 1 starts at page 32736. An entry of 0 has no bitmap page but
        // still takes up its range, so the index must go on counting.
        const quint32 perPage = (pageSize - 4) * 8;
        for (int entry = 0; entry < (map.size() - 1) / 4; ++entry) {
            const quint32 bitmapPage = u32(map, 1 + 4 * entry);
            if (bitmapPage == 0)
                continue;
            const QByteArray bitmap = pageOf(file, bitmapPage);
            if (bitmap[0] != 0x05)
                pages.insert(0xffffffff); // marks a broken reference
            for (quint32 i = 0; i < perPage; ++i)
                if (uchar(bitmap[4 + int(i / 8)]) & (1 << (i % 8)))
                    pages.insert(quint32(entry) * perPage + i);
        }
    } else {
        pages.insert(0xffffffff);
    }
    return pages;
}

} // namespace
// Lets QTest::addColumn and QFETCH carry whole table lists in a test row. The macro has to stand
// at global scope, outside the unnamed namespace, and before refusesBadInput_data uses the type.
Q_DECLARE_METATYPE(std::vector<jet::TableDefinition>)

class TestWriter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these by their place under private slots and pairs them by name: the _data
    // slot runs first, then its partner runs once for each row added.
    void readByMdbTools_data();
    void readByMdbTools();
    void pagesAndUsageMaps_data();
    void pagesAndUsageMaps();
    void readByEngine_data();
    void readByEngine();
    void passwordKeptInHeader();
    void refusesBadInput_data();
    void refusesBadInput();
    void refusesUnwritablePath_data();
    void refusesUnwritablePath();
};

// Adds one row per fixture, named after it. The data slots of pagesAndUsageMaps and readByEngine
// call this too, so a new fixture name reaches all three tests.
void TestWriter::readByMdbTools_data() {
    QTest::addColumn<QString>("fixture");
    for (const QString& name : fixtureNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Compares what the mdbtools programs print with the definitions that were written. The file is
// created with a password, but the tools are called without one.
void TestWriter::readByMdbTools() {
    QFETCH(QString, fixture);
    if (!haveMdbTools())
        QSKIP("the mdbtools command-line tools are not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.mdb"));
    const std::vector<TableDefinition> tables = bankFixture(fixture);
    jet::createDatabase(path, tables, QStringLiteral("pass1234"));

    QCOMPARE(runTool(QStringLiteral("mdb-ver"), {path}).trimmed(), QByteArray("JET4"));
    QStringList expectedNames;
    for (const TableDefinition& table : tables)
        expectedNames << table.name;
    // The option -1 prints one name per line. The list must equal the input in content and order,
    // so a system table showing up here would fail the test.
    QCOMPARE(QString::fromUtf8(runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}))
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             expectedNames);

    for (const TableDefinition& table : tables) {
        QStringList columnNames;
        for (const jet::ColumnDefinition& column : table.columns)
            columnNames << column.name;
        const QByteArray csv = runTool(QStringLiteral("mdb-export"), {path, table.name});
        // Only the header line of the CSV is used, to check column names and their order. The
        // values are compared through JSON below, where binary data and missing values have a form
        // of their own.
        QCOMPARE(QString::fromUtf8(csv.left(csv.indexOf('\n'))),
                 columnNames.join(QLatin1Char(',')));

        const std::vector<QJsonObject> rows = jsonRows(path, table.name);
        QCOMPARE(rows.size(), table.rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < table.columns.size(); ++c) {
                // A key missing from the object reads as Undefined, so a Null or empty text passes
                // only if mdb-json left the column out of that row.
                const QJsonValue expected = expectedJson(table.rows[r][c], table.columns[c].type);
                const QJsonValue actual = rows[r].value(table.columns[c].name);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3 differs")
                                         .arg(table.name)
                                         .arg(r + 1)
                                         .arg(table.columns[c].name)));
            }
        }
    }
    const QByteArray schema = runTool(QStringLiteral("mdb-schema"), {path});
    for (const TableDefinition& table : tables)
        QVERIFY(schema.contains(QStringLiteral("CREATE TABLE [%1]").arg(table.name).toUtf8()));
}

void TestWriter::pagesAndUsageMaps_data() {
    readByMdbTools_data();
}

// Decodes the page bytes with the helpers above and checks the bookkeeping that ordinary reading
// may not notice: page ownership, free space, row counts and usage maps.
void TestWriter::pagesAndUsageMaps() {
    QFETCH(QString, fixture);
    if (!haveMdbTools())
        QSKIP("the mdbtools command-line tools are not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.mdb"));
    const std::vector<TableDefinition> tables = bankFixture(fixture);
    jet::createDatabase(path, tables);
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray file = in.readAll();
    QCOMPARE(file.size() % pageSize, 0);
    const quint32 pageCount = quint32(file.size() / pageSize);

    // Table definition pages as the catalog lists them.
    QMap<QString, quint32> definitionPages;
    // Type 1 marks a table in the catalog, and the low 24 bits of its Id are the page of its
    // definition. System tables are of this type too, so they go through the same checks as the
    // written ones. The catalog must list itself, on page 2.
    for (const QJsonObject& row : jsonRows(path, QStringLiteral("MSysObjects")))
        if (row.value(QStringLiteral("Type")).toInt() == 1)
            definitionPages[row.value(QStringLiteral("Name")).toString()] =
                quint32(row.value(QStringLiteral("Id")).toDouble()) & 0xffffff;
    QCOMPARE(definitionPages.value(QStringLiteral("MSysObjects")), 2u);

    QSet<quint32> longValuePagesInMaps;
    for (auto it = definitionPages.cbegin(); it != definitionPages.cend(); ++it) {
        const quint32 tdefPage = it.value();
        const QByteArray tdef = pageOf(file, tdefPage);
        QCOMPARE(int(tdef[0]), 2);
        // Bytes 55 and 59 of the definition hold row addresses, the first of the map of pages the
        // table owns, the second of the map of pages with room for more rows.
        const QSet<quint32> owned = mapPages(file, rowAt(file, u32(tdef, 55)));
        const QSet<quint32> withRoom = mapPages(file, rowAt(file, u32(tdef, 59)));

        QSet<quint32> dataPages;
        // Finds the table's pages without the maps: type 1 with the definition page at byte 4.
        // Long value pages don't match, since they have the letters LVAL at that place. Even a
        // table without rows must own a data page.
        for (quint32 p = 0; p < pageCount; ++p) {
            const QByteArray page = pageOf(file, p);
            if (page[0] == 1 && u32(page, 4) == tdefPage)
                dataPages.insert(p);
        }
        QVERIFY2(!dataPages.isEmpty(), qPrintable(it.key()));
        QCOMPARE(owned, dataPages);
        // With a set as its argument, contains is a subset test: a page may be listed as having
        // room only if the table owns it.
        QVERIFY(owned.contains(withRoom));

        quint32 rowCount = 0;
        for (quint32 p : dataPages) {
            const QByteArray page = pageOf(file, p);
            const int rows = int(u16(page, 12));
            int used = 0;
            for (int r = 0; r < rows; ++r)
                used += rowAt(file, (p << 8) | quint32(r)).size();
            // The stored free space must be what the 14-byte header, the 2-byte row offsets and
            // the rows leave over. Ten rows of 400 bytes in total give 4096 - 14 - 20 - 400 =
            // 3662.
            QCOMPARE(int(u16(page, 2)), pageSize - 14 - 2 * rows - used);
            // Pages with at least 1024 free bytes must be in the free map. Below that, either
            // state is accepted.
            if (int(u16(page, 2)) >= 1024)
                QVERIFY2(withRoom.contains(p), "a page with room is missing from the free map");
            rowCount += quint32(rows);
        }
        QCOMPARE(u32(tdef, 16), rowCount);
        for (const TableDefinition& table : tables)
            if (table.name == it.key())
                QCOMPARE(rowCount, quint32(table.rows.size()));

        // Usage maps of the long value columns follow the column names and
        // the index descriptions.
        const int columnCount = int(u16(tdef, 45));
        const int logicalIndexes = int(u32(tdef, 47));
        const int realIndexes = int(u32(tdef, 51));
        // Steps over the parts whose size depends on the counts: 12 bytes per real index and 25
        // per column after the 63 fixed bytes. With three columns and no index the names start at
        // 63 + 75 = 138. Each name has a 2-byte length in front, counted in bytes. The walk stays
        // within one page, so the whole definition must fit there.
        int at = 63 + 12 * realIndexes + 25 * columnCount;
        for (int c = 0; c < columnCount; ++c)
            at += 2 + int(u16(tdef, at));
        at += 52 * realIndexes + 28 * logicalIndexes;
        for (int i = 0; i < logicalIndexes; ++i)
            at += 2 + int(u16(tdef, at));
        // Entries are 10 bytes long and start with a column number, and 0xffff ends the list. The
        // address at byte 2 leads to the map of pages the column uses. Results from all tables are
        // collected, because a long value page doesn't name its table.
        while (u16(tdef, at) != 0xffff) {
            longValuePagesInMaps += mapPages(file, rowAt(file, u32(tdef, at + 2)));
            at += 10;
        }
    }

    // Equality works both ways: an LVAL page that no map lists fails, and so does a map that lists
    // some other page.
    QSet<quint32> longValuePages;
    for (quint32 p = 0; p < pageCount; ++p)
        if (pageOf(file, p).mid(4, 4) == "LVAL")
            longValuePages.insert(p);
    QCOMPARE(longValuePagesInMaps, longValuePages);
}

void TestWriter::readByEngine_data() {
    readByMdbTools_data();
}

// Reads the file back through the project's own reader, with the password it was created with. No
// outside tool is involved, so this test isn't skipped, and it compares Value objects directly,
// without the losses of JSON.
void TestWriter::readByEngine() {
    QFETCH(QString, fixture);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.mdb"));
    const std::vector<TableDefinition> tables = bankFixture(fixture);
    jet::createDatabase(path, tables, QStringLiteral("k3x9q2m7ab"));

    const auto db =
        jet::Database::open(path, jet::Database::Mode::ReadOnly, QStringLiteral("k3x9q2m7ab"));
    QVERIFY(db->isJet4());
    QStringList expectedNames;
    for (const TableDefinition& table : tables)
        expectedNames << table.name;
    QCOMPARE(db->tableNames(), expectedNames);

    for (const TableDefinition& expected : tables) {
        const jet::Table table = db->readTable(expected.name);
        QCOMPARE(table.columns.size(), expected.columns.size());
        for (size_t c = 0; c < expected.columns.size(); ++c) {
            QCOMPARE(table.columns[c].name, expected.columns[c].name);
            QCOMPARE(table.columns[c].type, expected.columns[c].type);
            QVERIFY(!table.columns[c].indexed);
        }
        QCOMPARE(table.rows.size(), expected.rows.size());
        for (size_t r = 0; r < expected.rows.size(); ++r)
            for (size_t c = 0; c < expected.columns.size(); ++c)
                if (table.rows[r].values[c] != expected.rows[r][c])
                    QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3 differs")
                                         .arg(expected.name)
                                         .arg(r + 1)
                                         .arg(expected.columns[c].name)));
    }
}

// The password must be readable through parseHeader, yet must not appear in the file as plain text
// in either a one-byte or a two-byte encoding.
void TestWriter::passwordKeptInHeader() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.mdb"));
    jet::createDatabase(path, bankFixture(QStringLiteral("empty tables")),
                        QStringLiteral("k3x9q2m7ab"));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray file = in.readAll();
    const jet::FileHeader header = jet::parseHeader(file.left(pageSize));
    QCOMPARE(header.password, QStringLiteral("k3x9q2m7ab"));
    QVERIFY(!file.contains("k3x9q2m7ab"));
    QVERIFY(!file.contains(QStringLiteral("k3x9q2m7ab").toUtf8()));
    // Builds the little-endian UTF-16 form by putting a zero after each character. This is right
    // only while the password is plain ASCII.
    QByteArray utf16;
    for (QChar ch : QStringLiteral("k3x9q2m7ab"))
        utf16.append(char(ch.unicode())).append('\0');
    QVERIFY(!file.contains(utf16));
}

// Each row is one input the writer must refuse, with the error kind it must report. The kind
// travels as an int, so the enum needs no metatype of its own.
void TestWriter::refusesBadInput_data() {
    QTest::addColumn<std::vector<TableDefinition>>("tables");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("kind");

    const int format = int(jet::Error::Kind::Format);
    // Puts a single row into an otherwise valid table of three columns (integer, OLE, text), so
    // that row is the only thing wrong.
    const auto withRow = [](std::vector<Value> row) {
        TableDefinition table = questionTable({});
        table.rows.push_back(std::move(row));
        return std::vector<TableDefinition>{table};
    };

    QTest::newRow("password of 21 characters")
        << bankFixture(QStringLiteral("empty tables")) << QString(21, QLatin1Char('a'))
        << int(jet::Error::Kind::Password);
    QTest::newRow("text in an integer column")
        << withRow({Value::text(QStringLiteral("1")), Value(), Value()}) << QString() << format;
    // 2^31 is 2147483648, one more than a signed 32-bit integer can hold, and the next row is one
    // less than the smallest. The shift has to be done in qint64, as it would overflow an int.
    QTest::newRow("integer beyond 32 bits")
        << withRow({Value::integer(qint64(1) << 31), Value(), Value()}) << QString() << format;
    QTest::newRow("integer below 32 bits")
        << withRow({Value::integer(-(qint64(1) << 31) - 1), Value(), Value()}) << QString()
        << format;
    QTest::newRow("text in an OLE column")
        << withRow({Value::integer(1), Value::text(QStringLiteral("png")), Value()}) << QString()
        << format;
    QTest::newRow("bytes in a text column")
        << withRow({Value::integer(1), Value(), Value::bytes("A")}) << QString() << format;
    // 256 characters against the 255 that the answer column declares.
    QTest::newRow("text longer than the column")
        << withRow({Value::integer(1), Value(), Value::text(QString(256, QLatin1Char('x')))})
        << QString() << format;
    QTest::newRow("too few values") << withRow({Value::integer(1), Value()}) << QString() << format;
    QTest::newRow("too many values")
        << withRow({Value::integer(1), Value(), Value(), Value()}) << QString() << format;
    QTest::newRow("real number") << withRow({Value::real(1.5), Value(), Value()}) << QString()
                                 << format;

    TableDefinition unsupported = userTable(false);
    unsupported.columns.push_back({QStringLiteral("score"), ColumnType::Double, 0});
    QTest::newRow("unsupported column type")
        << std::vector<TableDefinition>{unsupported} << QString() << format;

    TableDefinition zeroLength = userTable(false);
    zeroLength.columns.push_back({QStringLiteral("name"), ColumnType::Text, 0});
    QTest::newRow("text column of no characters")
        << std::vector<TableDefinition>{zeroLength} << QString() << format;

    // "USERID" differs from the existing "userid" only in case, so column names have to be
    // compared without regard to it.
    TableDefinition sameColumn = userTable(false);
    sameColumn.columns.push_back({QStringLiteral("USERID"), ColumnType::LongInteger, 0});
    QTest::newRow("two columns of one name")
        << std::vector<TableDefinition>{sameColumn} << QString() << format;

    QTest::newRow("two tables of one name")
        << std::vector<TableDefinition>{userTable(false), userTable(true)} << QString() << format;

    // The spellings vary in case, so a check against the exact system names alone would let some
    // of them through.
    for (const QString& systemName :
         {QStringLiteral("msysobjects"), QStringLiteral("MSYSACES"), QStringLiteral("MSysQueries"),
          QStringLiteral("msysrelationships")}) {
        TableDefinition system = userTable(false);
        system.name = systemName;
        QTest::newRow(
            qPrintable(QStringLiteral("table named like system table %1").arg(systemName)))
            << std::vector<TableDefinition>{system} << QString() << format;
    }

    // Besides the characters no table name may have: those the catalog's
    // name index cannot key here.
    for (const QString& name :
         {QString(), QStringLiteral(" lead"), QStringLiteral("a.b"), QStringLiteral("a[b]"),
          QStringLiteral("tab\there"), QString(65, QLatin1Char('n')), QStringLiteral("题库"),
          QStringLiteral("a-b"), QStringLiteral("it's")}) {
        TableDefinition badName = userTable(false);
        badName.name = name;
        // Only the first ten characters go into the row name, which keeps the label of the
        // 65-character name short.
        QTest::newRow(qPrintable(QStringLiteral("table name \"%1\"").arg(name.left(10))))
            << std::vector<TableDefinition>{badName} << QString() << format;
    }

    TableDefinition noColumns;
    noColumns.name = QStringLiteral("Nothing");
    QTest::newRow("table without columns")
        << std::vector<TableDefinition>{noColumns} << QString() << format;

    // Each value fits its own column, but ten texts of 255 characters at two bytes each make 5100
    // bytes, more than a page holds. The limit on the row has to be checked separately from the
    // limits on the columns.
    TableDefinition wide;
    wide.name = QStringLiteral("Wide");
    std::vector<Value> wideRow;
    for (int i = 0; i < 10; ++i) {
        wide.columns.push_back({QStringLiteral("t%1").arg(i), ColumnType::Text, 255});
        wideRow.push_back(Value::text(QString(255, QChar(0x4e2d))));
    }
    wide.rows.push_back(wideRow);
    QTest::newRow("row longer than a page")
        << std::vector<TableDefinition>{wide} << QString() << format;
}

// Runs each bad input against a new path and against an existing file. The call must throw the
// expected kind with a message that isn't empty and doesn't reveal the password.
void TestWriter::refusesBadInput() {
    QFETCH(std::vector<TableDefinition>, tables);
    QFETCH(QString, password);
    QFETCH(int, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("fresh.mdb"));
    const QString existing = dir.filePath(QStringLiteral("existing.mdb"));
    {
        // The inner scope closes the file, so its content is on disk before the writer is given
        // the path.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the bank as it was");
    }

    for (const QString& path : {fresh, existing}) {
        try {
            jet::createDatabase(path, tables, password);
            QFAIL("the writer accepted bad input");
        } catch (const jet::Error& e) {
            QCOMPARE(int(e.kind()), kind);
            const QString message = QString::fromUtf8(e.what());
            QVERIFY(!message.isEmpty());
            if (!password.isEmpty())
                QVERIFY(!message.contains(password));
        }
    }
    QVERIFY(!QFile::exists(fresh));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the bank as it was"));
    // Listing the folder also catches a visible file under some other name, such as a half-written
    // one left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("existing.mdb")});
}

// Two targets that can't be opened as a file: a name already taken by a folder, and a path whose
// parent folder doesn't exist.
void TestWriter::refusesUnwritablePath_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("inside a missing folder") << QStringLiteral("missing/bank.mdb");
}

void TestWriter::refusesUnwritablePath() {
    QFETCH(QString, relativePath);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relativePath);
    // The tables here are valid, so the path is the only reason to fail, and the kind must be File
    // instead of Format.
    try {
        jet::createDatabase(path, bankFixture(QStringLiteral("empty tables")));
        QFAIL("the writer reported success");
    } catch (const jet::Error& e) {
        QCOMPARE(e.kind(), jet::Error::Kind::File);
    }
    // A failed call must neither replace the folder with a file nor create the missing parent.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file has to be
// included after it because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
