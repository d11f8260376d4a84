// The catalog of a new database against the one Access wrote into the shared
// sample file: the objects, their owners and flags, the rights, the system
// tables' definitions and indexes, and the database properties, as libmdb
// reads them from both files.

#include "support_mdbtools.h"

#include "database/jet/writer.h"

#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using jet::ColumnType;
using jet::TableDefinition;
using jet::Value;

namespace {

constexpr int pageSize = 4096;
const QStringList systemTables = {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs"),
                                  QStringLiteral("MSysQueries"),
                                  QStringLiteral("MSysRelationships")};

// Little-endian read: bytes 34 12 give 0x1234. The uchar casts keep bytes from 0x80 up from being
// sign-extended into the result. The caller must make sure that at + 1 lies inside the array.
quint32 u16(const QByteArray& b, int at) {
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}
quint32 u32(const QByteArray& b, int at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}
// Overwrites with the same number of bytes, so the offsets that follow in the definition stay
// valid.
void zero(QByteArray& b, int at, int length) {
    b.replace(at, length, QByteArray(length, '\0'));
}

// The table definition with what depends on where things lie or how many
// rows there are set to zero: row counts, usage map addresses, index root
// pages. Everything else must be as Access writes it.
QByteArray definitionWithoutPlaces(const QByteArray& file, quint32 page) {
    // The page number becomes a byte offset; widening it first keeps the product from overflowing
    // 32 bits.
    QByteArray d = file.mid(qsizetype(page) * pageSize, pageSize);
    // The walk below stays within one page, so a definition that links to a further page is
    // answered with a marker instead of bytes.
    if (u32(d, 4) != 0)
        return QByteArray("continued");
    // Cuts the page to the length the definition states for itself, so that leftover bytes behind
    // it are not compared.
    d.truncate(int(u32(d, 8)));
    zero(d, 16, 4);
    zero(d, 55, 8);
    // These counts size the blocks walked below: real indexes have a 12-byte and a 52-byte block,
    // logical ones a 28-byte block and a name.
    const int columns = int(u16(d, 45));
    const int logical = int(u32(d, 47));
    const int real = int(u32(d, 51));
    for (int i = 0; i < real; ++i)
        zero(d, 63 + 12 * i + 4, 4);
    // Skips the fixed header, the 12-byte index blocks and the 25-byte column blocks. With 2 real
    // indexes and 17 columns the column names start at 63 + 24 + 425 = 512.
    int at = 63 + 12 * real + 25 * columns;
    // Names vary in length, so the walk has to read the two-byte length before each one to find
    // the next.
    for (int c = 0; c < columns; ++c)
        at += 2 + int(u16(d, at));
    for (int i = 0; i < real; ++i, at += 52)
        zero(d, at + 34, 8);
    at += 28 * logical;
    for (int i = 0; i < logical; ++i)
        at += 2 + int(u16(d, at));
    // The trailing 10-byte entries keep their leading 16-bit number and lose the eight bytes after
    // it. The walk ends at 0xffff or when fewer than ten bytes are left.
    for (; at + 10 <= d.size() && u16(d, at) != 0xffff; at += 10)
        zero(d, at + 2, 8);
    return d;
}

// Rows are keyed by their Name column; if two rows share a name, the later one replaces the
// earlier.
QMap<QString, QJsonObject> byName(const std::vector<QJsonObject>& rows) {
    QMap<QString, QJsonObject> out;
    for (const QJsonObject& row : rows)
        out.insert(row.value(QStringLiteral("Name")).toString(), row);
    return out;
}

// The catalog's facts of one object, without its id and dates.
QString objectFacts(const QJsonObject& row) {
    QJsonObject facts = row;
    // Id is compared apart, in objectsAsAccessMakesThem(), and Name is already the key the rows
    // were matched by. The dates differ from file to file.
    for (const char* key : {"Id", "DateCreate", "DateUpdate", "LvProp", "Name"})
        facts.remove(QLatin1String(key));
    QStringList parts;
    // QJsonObject iterates in key order, so two rows with the same facts give the same text
    // whatever order mdb-json printed them in. A column absent from one row shows up as a
    // difference.
    for (auto it = facts.begin(); it != facts.end(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().toVariant().toString();
    return parts.join(QLatin1Char(' '));
}

// The rights given on one object: "SID ACM inheritable" lines, sorted.
QStringList rightsOn(const std::vector<QJsonObject>& aces, qint64 objectId) {
    QStringList out;
    // JSON numbers arrive as doubles, which hold 32-bit ids and masks exactly; the cast to qint64
    // keeps the sign of negative ids.
    for (const QJsonObject& ace : aces)
        if (qint64(ace.value(QStringLiteral("ObjectId")).toDouble()) == objectId)
            out << QStringLiteral("%1 %2 %3")
                       .arg(ace.value(QStringLiteral("SID")).toVariant().toString())
                       .arg(qint64(ace.value(QStringLiteral("ACM")).toDouble()))
                       .arg(ace.value(QStringLiteral("FInheritable")).toVariant().toString());
    out.sort();
    return out;
}

QString schemaOf(const QString& path, const QString& table) {
    const QString out = QString::fromUtf8(
        support::runTool(QStringLiteral("mdb-schema"), {QStringLiteral("-T"), table, path}));
    // Drops whatever mdb-schema prints ahead of the statement, so that only the table's definition
    // is compared.
    return out.mid(out.indexOf(QLatin1String("CREATE TABLE")));
}

QString databaseProperty(const QString& path, const QString& name) {
    const QString out = QString::fromUtf8(
        support::runTool(QStringLiteral("mdb-prop"), {path, QStringLiteral("MSysDb")}));
    // The colon is part of the match, so a property whose name merely begins with the wanted one
    // is passed over. section() from field 1 keeps further colons that belong to the value.
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(name + QLatin1Char(':')))
            return line.section(QLatin1Char(':'), 1).trimmed();
    return QString();
}

} // namespace

// Compares one database made in initTestCase() with the Access sample. access_ and ours_ are set
// there and only read by the tests, so these can run in any order. A skip in initTestCase() skips
// the whole class.
class TestCatalog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void objectsAsAccessMakesThem();
    void rightsAsAccessGivesThem();
    void systemTablesDefinedAsAccessDefinesThem_data();
    void systemTablesDefinedAsAccessDefinesThem();
    void databasePropertiesAsAccessWritesThem();

private:
    QTemporaryDir dir_;
    QString access_;
    QString ours_;
};

void TestCatalog::initTestCase() {
    access_ = support::sharedFile(QStringLiteral("DateTestDatabase.mdb"));
    if (access_.isEmpty())
        QSKIP("The Access-made sample files are not here.");
    if (!support::haveMdbTools())
        QSKIP("the mdbtools command-line tools are not installed");
    QVERIFY(dir_.isValid());
    ours_ = dir_.filePath(QStringLiteral("new.mdb"));
    TableDefinition table;
    table.name = QStringLiteral("DateTest");
    table.columns = {{QStringLiteral("IDCol"), ColumnType::LongInteger, 0}};
    table.rows = {{Value::integer(1)}};
    // The file carries a password, but the tools are run without one, so these tests rely on
    // mdbtools reading it regardless.
    jet::createDatabase(ours_, {table}, QStringLiteral("secret"));
}

// Every object a new database has, with Access's parent, type, owner and
// flags; containers and system objects with Access's ids too.
void TestCatalog::objectsAsAccessMakesThem() {
    const QMap<QString, QJsonObject> access =
        byName(support::mdbJsonRows(access_, QStringLiteral("MSysObjects")));
    const QMap<QString, QJsonObject> ours =
        byName(support::mdbJsonRows(ours_, QStringLiteral("MSysObjects")));
    const QStringList expected = {
        QStringLiteral("Tables"),          QStringLiteral("Databases"),
        QStringLiteral("Relationships"),   QStringLiteral("MSysDb"),
        QStringLiteral("MSysObjects"),     QStringLiteral("MSysACEs"),
        QStringLiteral("MSysQueries"),     QStringLiteral("MSysRelationships"),
        QStringLiteral("DataAccessPages"), QStringLiteral("Forms"),
        QStringLiteral("Modules"),         QStringLiteral("Reports"),
        QStringLiteral("Scripts"),         QStringLiteral("SysRel"),
        QStringLiteral("SummaryInfo"),     QStringLiteral("UserDefined"),
        QStringLiteral("DateTest")};
    QStringList ourNames = ours.keys();
    QStringList expectedNames = expected;
    ourNames.sort();
    expectedNames.sort();
    // Comparing the full name lists first catches both missing and surplus objects; the loop then
    // looks up names known to be in our file.
    QCOMPARE(ourNames, expectedNames);
    for (const QString& name : expected) {
        QVERIFY2(access.contains(name), qPrintable(name));
        QCOMPARE(objectFacts(ours[name]), objectFacts(access[name]));
        // DateTest is left out because a user table's Id depends on the page its definition was
        // given.
        if (name != QLatin1String("DateTest"))
            QCOMPARE(qint64(ours[name].value(QStringLiteral("Id")).toDouble()),
                     qint64(access[name].value(QStringLiteral("Id")).toDouble()));
    }
}

void TestCatalog::rightsAsAccessGivesThem() {
    const std::vector<QJsonObject> access =
        support::mdbJsonRows(access_, QStringLiteral("MSysACEs"));
    const std::vector<QJsonObject> ours = support::mdbJsonRows(ours_, QStringLiteral("MSysACEs"));
    const QMap<QString, QJsonObject> accessObjects =
        byName(support::mdbJsonRows(access_, QStringLiteral("MSysObjects")));
    const QMap<QString, QJsonObject> ourObjects =
        byName(support::mdbJsonRows(ours_, QStringLiteral("MSysObjects")));
    int rows = 0;
    for (auto it = ourObjects.cbegin(); it != ourObjects.cend(); ++it) {
        const QStringList ourRights =
            rightsOn(ours, qint64(it.value().value(QStringLiteral("Id")).toDouble()));
        const QStringList accessRights = rightsOn(
            access, qint64(accessObjects[it.key()].value(QStringLiteral("Id")).toDouble()));
        QVERIFY2(ourRights == accessRights, qPrintable(it.key()));
        // Counting the matched rows lets the last check find rights that belong to no listed
        // object: a single stray row in MSysACEs would leave this sum one short of ours.size().
        rows += int(ourRights.size());
    }
    QCOMPARE(size_t(rows), ours.size());
}

void TestCatalog::systemTablesDefinedAsAccessDefinesThem_data() {
    QTest::addColumn<QString>("table");
    for (const QString& table : systemTables)
        QTest::newRow(qPrintable(table)) << table;
}

// Columns as libmdb reads them, and the whole definition page: column
// blocks, index descriptions and names byte for byte as Access wrote them,
// but for row counts and page places.
void TestCatalog::systemTablesDefinedAsAccessDefinesThem() {
    QFETCH(QString, table);
    QCOMPARE(schemaOf(ours_, table), schemaOf(access_, table));

    const QMap<QString, QJsonObject> accessObjects =
        byName(support::mdbJsonRows(access_, QStringLiteral("MSysObjects")));
    const QMap<QString, QJsonObject> ourObjects =
        byName(support::mdbJsonRows(ours_, QStringLiteral("MSysObjects")));
    // A table's Id in the catalog serves as the page number of its definition. It is looked up in
    // both files separately, so the comparison does not assume equal places.
    const quint32 accessPage =
        quint32(qint64(accessObjects[table].value(QStringLiteral("Id")).toDouble()));
    const quint32 ourPage =
        quint32(qint64(ourObjects[table].value(QStringLiteral("Id")).toDouble()));
    // Hex text makes a mismatch readable in the test output.
    QCOMPARE(definitionWithoutPlaces(support::fileBytes(ours_), ourPage).toHex(),
             definitionWithoutPlaces(support::fileBytes(access_), accessPage).toHex());
}

void TestCatalog::databasePropertiesAsAccessWritesThem() {
    for (const QString& name : {QStringLiteral("AccessVersion"), QStringLiteral("Build"),
                                QStringLiteral("Track Name AutoCorrect Info"),
                                QStringLiteral("Perform Name AutoCorrect")})
        QCOMPARE(databaseProperty(ours_, name), databaseProperty(access_, name));
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
