#include "writer.h"

#include "error.h"
#include "header.h"
#include "jet_format_header.h"
#include "usage_map_format.h"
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

// Catalog entries.
constexpr qint64 rootContainerId = 0x0f000000;
constexpr qint64 tablesContainerId = 0x0f000001;
constexpr qint64 databasesContainerId = 0x0f000002;
constexpr qint64 relationshipsContainerId = 0x0f000003;
constexpr qint64 databaseObjectId = 0x10000000;
constexpr qint64 objectTypeTable = 1;
constexpr qint64 objectTypeDatabase = 2;
constexpr qint64 objectTypeContainer = 3;
constexpr qint64 systemObjectFlags = qint32(0x80000000u);

[[noreturn]] void refuse(const QString& message) {
    throw Error(Error::Kind::Format, message.toStdString());
}

void checkName(const QString& name, const QString& what) {
    if (name.trimmed().isEmpty())
        refuse(QStringLiteral("%1不能为空。").arg(what));
    if (name.size() > maxNameLength)
        refuse(QStringLiteral("%1“%2”太长（最多 %3 个字符）。").arg(what, name).arg(maxNameLength));
    if (name.at(0) == QLatin1Char(' '))
        refuse(QStringLiteral("%1“%2”不能以空格开头。").arg(what, name));
    for (QChar ch : name) {
        if (ch.unicode() < 0x20 || ch == QLatin1Char('.') || ch == QLatin1Char('!') ||
            ch == QLatin1Char('`') || ch == QLatin1Char('[') || ch == QLatin1Char(']'))
            refuse(QStringLiteral("%1“%2”含有不允许的字符（. ! ` [ ] 或控制字符）。")
                       .arg(what, name.simplified()));
    }
}

std::vector<ColumnSpec> catalogColumns() {
    const auto text = [](const char* name) {
        return ColumnSpec{QLatin1String(name), ColumnType::Text, 255};
    };
    const auto of = [](const char* name, ColumnType type, int size = 0) {
        return ColumnSpec{QLatin1String(name), type, size};
    };
    return {
        of("Id", ColumnType::LongInteger),
        of("ParentId", ColumnType::LongInteger),
        text("Name"),
        of("Type", ColumnType::Integer),
        of("DateCreate", ColumnType::DateTime),
        of("DateUpdate", ColumnType::DateTime),
        of("Owner", ColumnType::Binary, 255),
        of("Flags", ColumnType::LongInteger),
        of("Database", ColumnType::Memo),
        of("Connect", ColumnType::Memo),
        text("ForeignName"),
        of("RmtInfoShort", ColumnType::Binary, 255),
        of("RmtInfoLong", ColumnType::OleObject),
        of("Lv", ColumnType::OleObject),
        of("LvProp", ColumnType::OleObject),
        of("LvModule", ColumnType::OleObject),
        of("LvExtra", ColumnType::OleObject),
    };
}

std::vector<Value> catalogRow(qint64 id, qint64 parent, const QString& name, qint64 type,
                              qint64 flags, double created) {
    std::vector<Value> row(17);
    row[0] = Value::integer(id);
    row[1] = Value::integer(parent);
    row[2] = Value::text(name);
    row[3] = Value::integer(type);
    row[4] = Value::real(created);
    row[5] = Value::real(created);
    row[7] = Value::integer(flags);
    return row;
}

double oleDateNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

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

    const auto mask = passwordDateMask(created);
    for (int i = 0; i < passwordBytesJet4; ++i) {
        const int index = i / 2;
        const ushort ch = index < password.size() ? password.at(index).unicode() : 0;
        const uchar byte = uchar(i % 2 == 0 ? ch & 0xff : ch >> 8);
        page[passwordOffset + i] = char(byte ^ mask[size_t(i % 4)]);
    }

    const QByteArray key(reinterpret_cast<const char*>(maskedBlockKey.data()),
                         int(maskedBlockKey.size()));
    rc4Apply(key, page.data() + maskedBlockOffset, maskedBlockLengthJet4);
    // Engine version text that follows the encoded block.
    std::memcpy(page.data() + engineVersionTextOffset, "4.0", 3);
    return page;
}

void writeGlobalUsageMap(PageStore& store) {
    QByteArray& page = store.page(globalUsageMapPage);
    initDataPage(page, globalUsageMapPage);
    // No pages are free: a new page is taken from the end of the file.
    dataPageAddRow(page, QByteArray(usagemap::rowSize, '\0'));
    dataPageAddRow(page, QByteArray(usagemap::rowSize, '\0'));
}

void checkDefinitions(const std::vector<TableDefinition>& tables, const QString& password) {
    if (password.size() > headerformat::maxPasswordCharacters)
        throw Error(Error::Kind::Password, QStringLiteral("数据库密码最多 %1 个字符。")
                                               .arg(headerformat::maxPasswordCharacters)
                                               .toStdString());
    if (password.contains(QChar(0)))
        throw Error(Error::Kind::Password, "数据库密码不能含有空字符。");

    QSet<QString> tableNames = {QStringLiteral("msysobjects")};
    for (const TableDefinition& table : tables) {
        checkName(table.name, QStringLiteral("表名"));
        if (tableNames.contains(table.name.toLower()))
            refuse(QStringLiteral("表名“%1”重复或与系统表同名。").arg(table.name));
        tableNames.insert(table.name.toLower());
        if (table.columns.empty())
            refuse(QStringLiteral("表“%1”没有列。").arg(table.name));
        if (table.columns.size() > 255)
            refuse(QStringLiteral("表“%1”的列太多（最多 255 列）。").arg(table.name));
        QSet<QString> columnNames;
        for (const ColumnDefinition& column : table.columns) {
            checkName(column.name, QStringLiteral("表“%1”的列名").arg(table.name));
            if (columnNames.contains(column.name.toLower()))
                refuse(QStringLiteral("表“%1”的列名“%2”重复。").arg(table.name, column.name));
            columnNames.insert(column.name.toLower());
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

std::vector<ColumnSpec> userColumns(const TableDefinition& table) {
    std::vector<ColumnSpec> specs;
    for (const ColumnDefinition& column : table.columns)
        specs.push_back(
            {column.name, column.type, column.type == ColumnType::Text ? column.textLength : 0});
    return specs;
}

PageStore buildDatabase(const std::vector<TableDefinition>& tables, const QString& password) {
    const double created = oleDateNow();
    PageStore store;
    store.allocate(); // header
    store.allocate(); // global usage map
    store.allocate(); // catalog definition
    std::vector<quint32> definitionPages;
    for (size_t i = 0; i < tables.size(); ++i)
        definitionPages.push_back(store.allocate());

    store.page(0) = headerPage(password, created);
    writeGlobalUsageMap(store);

    std::vector<std::vector<Value>> catalog;
    catalog.push_back(catalogRow(tablesContainerId, rootContainerId, QStringLiteral("Tables"),
                                 objectTypeContainer, systemObjectFlags, created));
    catalog.push_back(catalogRow(databasesContainerId, rootContainerId, QStringLiteral("Databases"),
                                 objectTypeContainer, systemObjectFlags, created));
    catalog.push_back(catalogRow(relationshipsContainerId, rootContainerId,
                                 QStringLiteral("Relationships"), objectTypeContainer,
                                 systemObjectFlags, created));
    catalog.push_back(catalogRow(databaseObjectId, databasesContainerId, QStringLiteral("MSysDb"),
                                 objectTypeDatabase, systemObjectFlags, created));
    catalog.push_back(catalogRow(catalogDefinitionPage, tablesContainerId,
                                 QStringLiteral("MSysObjects"), objectTypeTable, systemObjectFlags,
                                 created));
    for (size_t i = 0; i < tables.size(); ++i)
        catalog.push_back(catalogRow(definitionPages[i], tablesContainerId, tables[i].name,
                                     objectTypeTable, 0, created));

    writeTable(store, catalogDefinitionPage,
               layoutTable(QStringLiteral("MSysObjects"), true, catalogColumns()), catalog);
    for (size_t i = 0; i < tables.size(); ++i)
        writeTable(store, definitionPages[i],
                   layoutTable(tables[i].name, false, userColumns(tables[i])), tables[i].rows);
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
    if (QFileInfo(path).isDir())
        cannotWrite(path, QStringLiteral("这是一个文件夹。"));

    // Everything is laid out in memory first; the file is replaced only
    // when all of it has been written.
    const PageStore store = buildDatabase(tables, password);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    for (const QByteArray& page : store.pages()) {
        if (file.write(page) != page.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            cannotWrite(path, reason);
        }
    }
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

} // namespace jet
