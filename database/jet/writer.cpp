/*
 * Creates a complete Jet 4 database file from table definitions and their rows. createDatabase
 * first checks the definitions, then has buildDatabase lay out every page in a PageStore, and only
 * then opens the target file. Within buildDatabase the order matters: page numbers for the table
 * definitions are reserved before the system tables that refer to them are written, and the global
 * usage map comes last because it depends on the final page count. One creation time is shared by
 * the header, the password mask and the system tables.
 */
#include "writer.h"

#include "error.h"
#include "header.h"
#include "index_key.h"
#include "index_page_format.h"
#include "jet_format_header.h"
#include "object_properties.h"
#include "usage_map_format.h"
#include "writer_catalog.h"
#include "writer_pages.h"
#include "writer_table.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cstring>

namespace jet {

using namespace writer;
using namespace detail;

namespace {

constexpr int maxNameLength = 64;

// Reports a definition that cannot be written, as Kind::Format. Password problems use
// Kind::Password and disk failures Kind::File, so callers can tell them apart.
[[noreturn]] void refuse(const QString& message) {
    throw Error(Error::Kind::Format, message.toStdString());
}

// `what` is the phrase that introduces the name in the message, so a caller can include the table
// a column belongs to. The blank test comes first and guarantees that at(0) below has a character
// to read.
void checkName(const QString& name, const QString& what) {
    if (name.trimmed().isEmpty())
        refuse(QStringLiteral("%1不能为空。").arg(what));
    // size() counts UTF-16 units, so a character outside the basic plane uses two of the 64.
    if (name.size() > maxNameLength)
        refuse(QStringLiteral("%1“%2”太长（最多 %3 个字符）。").arg(what, name).arg(maxNameLength));
    if (name.at(0) == QLatin1Char(' '))
        refuse(QStringLiteral("%1“%2”不能以空格开头。").arg(what, name));
    for (QChar ch : name) {
        // The message shows the simplified name, because a line break or tab in the original would
        // break up the text.
        if (ch.unicode() < 0x20 || ch == QLatin1Char('.') || ch == QLatin1Char('!') ||
            ch == QLatin1Char('`') || ch == QLatin1Char('[') || ch == QLatin1Char(']'))
            refuse(QStringLiteral("%1“%2”含有不允许的字符（. ! ` [ ] 或控制字符）。")
                       .arg(what, name.simplified()));
    }
}

// An OLE date is the number of days since 30 December 1899 with the time as a fraction of a day:
// noon on 1 January 1900 is 2.5. Local time is used.
double oleDateNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Fills the header fields in plain form, masks the password, and encrypts the block last. A field
// inside the masked block that was set after rc4Apply would be stored unencrypted.
QByteArray headerPage(const QString& password, double created) {
    using namespace headerformat;
    QByteArray page(jet4Layout.pageSize, '\0');
    page[headerMarkerOffset] = headerMarker;
    std::memcpy(page.data() + engineNameOffset, "Standard Jet DB", engineNameLength);
    page[versionOffset] = versionJet4;

    // Values Access 2000 keeps at the start of the encoded block.
    static const unsigned char blockStart[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                               0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                               0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(page.data() + maskedBlockOffset, blockStart, sizeof blockStart);
    putLe16(page, codePageOffset, 1252);
    putLe32(page, encodingKeyOffset, 0); // pages are not encoded
    putLe32(page, sortOrderOffsetJet4, PageLayout::generalSortOrder);
    std::memcpy(page.data() + creationDateOffset, &created, sizeof created);

    // The mask derives from the same `created` that is stored above, so the two must agree for the
    // password to be recovered.
    const auto mask = passwordDateMask(created);
    // Each character gives two bytes, low then high, and the 4-byte mask repeats every two
    // characters. For the password "A", byte 0 is 0x41 ^ mask[0] and byte 1 is 0 ^ mask[1].
    // Positions past the end of the password are masked zeros.
    for (int i = 0; i < passwordBytesJet4; ++i) {
        const int index = i / 2;
        const ushort ch = index < password.size() ? password.at(index).unicode() : 0;
        const uchar byte = uchar(i % 2 == 0 ? ch & 0xff : ch >> 8);
        page[passwordOffset + i] = char(byte ^ mask[size_t(i % 4)]);
    }

    const QByteArray key(reinterpret_cast<const char*>(maskedBlockKey.data()),
                         int(maskedBlockKey.size()));
    // The whole block is encrypted in place, with the masked password as part of it if it lies in
    // that range.
    rc4Apply(key, page.data() + maskedBlockOffset, maskedBlockLengthJet4);
    // Engine version text that follows the encoded block.
    std::memcpy(page.data() + engineVersionTextOffset, "4.0", 3);
    return page;
}

// The global usage map marks the free pages: as Jet shapes it, an inline map
// from page 0 in which no page of the file is free and every page from the
// end of the file to the end of the map is; then an empty second map.
void writeGlobalUsageMap(PageStore& store) {
    QByteArray map(usagemap::rowSize, '\0');
    map[usagemap::typeAt] = char(usagemap::inlineType);
    // The row has 69 - 5 = 64 bitmap bytes, which cover 512 pages. A file with that many pages or
    // more skips the loop and leaves no page marked free.
    const quint32 mapPages = (usagemap::rowSize - usagemap::inlineBitmapAt) * 8;
    for (quint32 page = store.count(); page < mapPages; ++page) {
        // Page 43 has its bit in byte 5 + 5 = 10 of the row, with the value 1 << 3.
        const int at = usagemap::inlineBitmapAt + int(page / 8);
        map[at] = char(uchar(map[at]) | (1u << (page % 8)));
    }
    QByteArray& page = store.page(globalUsageMapPage);
    initDataPage(page, globalUsageMapPage);
    // The global map has to be the first row added, since readers look for it at
    // usagemap::globalMapRow, which is 0.
    dataPageAddRow(page, map);
    dataPageAddRow(page, QByteArray(usagemap::rowSize, '\0'));
}

// Turns down unsuitable input before any page is built. Column names in indexes are resolved
// later, in userIndexes, which still runs before the file is opened.
void checkDefinitions(const std::vector<TableDefinition>& tables, const QString& password) {
    if (password.size() > headerformat::maxPasswordCharacters)
        throw Error(Error::Kind::Password, QStringLiteral("数据库密码最多 %1 个字符。")
                                               .arg(headerformat::maxPasswordCharacters)
                                               .toStdString());
    // headerPage fills the unused password positions with zero characters, so a null character
    // inside the password could not be told from its end.
    if (password.contains(QChar(0)))
        throw Error(Error::Kind::Password, "数据库密码不能含有空字符。");

    QSet<QString> tableNames;
    for (const TableDefinition& table : tables) {
        checkName(table.name, QStringLiteral("表名"));
        // The catalog's index on the names keys them in the General sort
        // order, which is written here for these characters only.
        if (!hasGeneralSortCodes(table.name))
            refuse(QStringLiteral("表名“%1”只能由英文字母、数字、空格和除 ' 与 - 以外的 ASCII "
                                  "标点组成。")
                       .arg(table.name));
        // Names are compared in lower case, so "Orders" and "ORDERS" count as duplicates.
        if (isSystemTableName(table.name) || tableNames.contains(table.name.toLower()))
            refuse(QStringLiteral("表名“%1”重复或与系统表同名。").arg(table.name));
        tableNames.insert(table.name.toLower());
        if (table.columns.empty())
            refuse(QStringLiteral("表“%1”没有列。").arg(table.name));
        if (table.columns.size() > 255)
            refuse(QStringLiteral("表“%1”的列太多（最多 255 列）。").arg(table.name));
        QSet<QString> columnNames;
        int primaryKeys = 0;
        for (const ColumnDefinition& column : table.columns) {
            if ((column.primaryKey || column.autoNumber) && column.type != ColumnType::LongInteger)
                refuse(QStringLiteral("表“%1”的列“%2”：只有长整型列可以作主键或自动编号。")
                           .arg(table.name, column.name));
            if (column.defaultValue && column.type != ColumnType::LongInteger)
                refuse(QStringLiteral("表“%1”的列“%2”：只有长整型列可以有默认值。")
                           .arg(table.name, column.name));
            // The counter rises only for primary key columns, so the second one in a table is
            // refused.
            if (column.primaryKey && ++primaryKeys > 1)
                refuse(QStringLiteral("表“%1”只能有一个主键列。").arg(table.name));
            checkName(column.name, QStringLiteral("表“%1”的列名").arg(table.name));
            if (columnNames.contains(column.name.toLower()))
                refuse(QStringLiteral("表“%1”的列名“%2”重复。").arg(table.name, column.name));
            columnNames.insert(column.name.toLower());
            // A type passes only if it is listed here.
            switch (column.type) {
            case ColumnType::LongInteger:
            case ColumnType::Text:
            case ColumnType::Memo:
            case ColumnType::OleObject:
                break;
            default:
                refuse(
                    QStringLiteral(
                        "表“%1”的列“%2”：不支持这种列类型（只支持长整型、文本、备注和 OLE 对象）。")
                        .arg(table.name, column.name));
            }
        }
    }
}

// Keeps the order of the definition, because userIndexes refers to columns by their position in
// it. A text length set on a column of another type is ignored.
std::vector<ColumnSpec> userColumns(const TableDefinition& table) {
    std::vector<ColumnSpec> columns;
    for (const ColumnDefinition& column : table.columns)
        columns.push_back({column.name, column.type,
                           column.type == ColumnType::Text ? column.textLength : 0,
                           column.autoNumber ? PageLayout::columnAutoLongFlag : 0u});
    return columns;
}

// The table's primary key, named as Access names it, then its other indexes.
std::vector<IndexSpec> userIndexes(const TableDefinition& table) {
    // checkDefinitions allows one primary key column at most, so this adds one index or none,
    // ahead of the others.
    std::vector<IndexSpec> indexes;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].primaryKey)
            indexes.push_back({QStringLiteral("PrimaryKey"),
                               {int(i)},
                               indexformat::uniqueFlag | indexformat::requiredFlag,
                               true});
    for (const IndexDefinition& index : table.indexes) {
        IndexSpec planned;
        planned.name = index.name;
        planned.flags = index.unique ? indexformat::uniqueFlag : 0u;
        planned.descending = index.descending;
        // The order of the names is the order of the key: for columns (id, name), an index on
        // (Name, id) gives {1, 0}. Names match regardless of case, and checkDefinitions has ruled
        // out two columns that differ only in case.
        for (const QString& name : index.columns) {
            int number = -1;
            for (size_t i = 0; i < table.columns.size(); ++i)
                if (table.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    number = int(i);
            if (number < 0)
                refuse(QStringLiteral("索引“%1”的列“%2”不在表中。").arg(index.name, name));
            planned.columns.push_back(number);
        }
        indexes.push_back(planned);
    }
    return indexes;
}

// The DefaultValue properties of the table's columns, as Access writes them
// (set by the user, Memo text such as "0"); empty when no column has one.
QByteArray columnDefaults(const TableDefinition& table) {
    // The test is for presence, so a default of 0 counts and is stored as the text "0".
    std::vector<ColumnProperties> columns;
    for (const ColumnDefinition& column : table.columns)
        if (column.defaultValue)
            columns.push_back({column.name,
                               {{QStringLiteral("DefaultValue"), ObjectProperty::Type::Memo, true,
                                 0, QString::number(*column.defaultValue)}}});
    return columns.empty() ? QByteArray() : encodeObjectProperties({}, columns);
}

PageStore buildDatabase(const std::vector<TableDefinition>& tables, const QString& password) {
    const double created = oleDateNow();
    PageStore store;
    // Reserves the low page numbers first, so that user table definitions start at
    // firstUserDefinitionPage. These pages are filled in further down.
    while (store.count() < firstUserDefinitionPage)
        store.allocate(); // header, global usage map, system table definitions
    // Every table gets its definition page before anything is written, because the catalog rows
    // record those page numbers. Entry i belongs to tables[i], which the loop below relies on.
    std::vector<CatalogTable> catalogTables;
    for (const TableDefinition& table : tables)
        catalogTables.push_back({table.name, store.allocate(), columnDefaults(table)});

    store.page(0) = headerPage(password, created);
    writeSystemTables(store, catalogTables, created);
    for (size_t i = 0; i < tables.size(); ++i)
        writeTable(
            store, catalogTables[i].definitionPage,
            layoutTable(tables[i].name, false, userColumns(tables[i]), userIndexes(tables[i])),
            tables[i].rows);
    // Must follow the last allocation: a page added afterwards would still be marked free in the
    // map.
    writeGlobalUsageMap(store);
    return store;
}

[[noreturn]] void cannotWrite(const QString& path, const QString& reason) {
    throw Error(Error::Kind::File,
                QStringLiteral("无法写入数据库文件“%1”：%2").arg(path, reason).toStdString());
}

} // namespace

void createDatabase(const QString& path, const std::vector<TableDefinition>& tables,
                    const QString& password) {
    checkDefinitions(tables, password);
    // Checked before the layout work so that a folder is reported with a clear reason.
    if (QFileInfo(path).isDir())
        cannotWrite(path, QStringLiteral("这是一个文件夹。"));

    // Everything is laid out in memory first; the file is replaced only
    // when all of it has been written.
    const PageStore store = buildDatabase(tables, password);

    // QSaveFile writes to a temporary file and renames it on commit, so an existing database at
    // `path` survives any failure before that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    // Pages go out in the store's order without gaps, since a page's number determines its place
    // in the file.
    for (const QByteArray& page : store.pages()) {
        // A short write counts as a failure too, such as when the disk fills up.
        if (file.write(page) != page.size()) {
            // The reason is read first because cancelWriting sets an error text of its own.
            const QString reason = file.errorString();
            file.cancelWriting();
            cannotWrite(path, reason);
        }
    }
    // Buffered data is flushed and the rename happens here, so an error may first show up at this
    // point.
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

} // namespace jet
