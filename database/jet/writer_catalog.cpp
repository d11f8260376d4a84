/*
 * Writes the four system tables of a new database: the object catalog, the access rights, and the
 * empty query and relationship tables. writeSystemTables turns catalogObjects and
 * accessControlEntries into rows and passes them with the matching layout to writeTable. Object
 * ids tie the two lists together; the numbered objects get theirs by counting in both functions,
 * which must keep the same order. The pages of the system tables must be allocated and the user
 * tables' definition pages known beforehand, because a table's id is its page number.
 */
#include "writer_catalog.h"

#include "index_page_format.h"
#include "object_properties.h"
#include "writer_table.h"

#include <array>

namespace jet::writer {

using namespace detail;

namespace {

// These numbers serve twice: as the page each table's definition is written to and as the table's
// id in the catalog and the rights.
constexpr quint32 catalogPage = 2;
constexpr quint32 accessControlPage = 3;
constexpr quint32 queriesPage = 4;
constexpr quint32 relationshipsPage = 5;

// Catalog ids and object types.
constexpr qint64 rootContainerId = 0x0f000000;
constexpr qint64 tablesContainerId = 0x0f000001;
constexpr qint64 databasesContainerId = 0x0f000002;
constexpr qint64 relationshipsContainerId = 0x0f000003;
constexpr qint64 databaseObjectId = 0x10000000;
// As a signed 32-bit number this is -2147483648, so counting up gives -2147483647 next, and these
// ids stay apart from the positive ones above and from page numbers.
constexpr qint64 firstNumberedObjectId = qint32(0x80000000u); // DataAccessPages, then one up
constexpr qint64 tableType = 1;
constexpr qint64 databaseType = 2;
constexpr qint64 containerType = 3;
constexpr qint64 propertySetType = -32757; // SummaryInfo and UserDefined
constexpr qint64 systemObjectFlag = qint32(0x80000000u);

// Security ids as the Access-made file stores them (Jet keeps them in a
// form of its own; the names are what the rights given to them show).
const QByteArray engineSid = QByteArray::fromHex("7367");  // owns what the engine makes
const QByteArray adminSid = QByteArray::fromHex("7265");   // the default user "Admin"
const QByteArray usersSid = QByteArray::fromHex("7365");   // the group "Users"
const QByteArray creatorSid = QByteArray::fromHex("7360"); // rights inherited by new objects
const QByteArray adminsSid = QByteArray::fromHex(          // the group "Admins"
    "70BF8CBAF78F0F0DAECF9E4B8973F774992E182B5E0A7EAA308564ECAEEFF622A15B6F1977F67DE8E5FE7BA452"
    "328A566BCD0DD3BEB9A1DB1EE6F2EC79B8140D9BCF5A6AAA6E3F3CD15F45FE4CC2C2FF67D4BF1AF7769D8129E48"
    "362A681C66D537198486203");

// Rights (ACM bits) as Access gives them.
constexpr qint64 fullRights = 0xfffff;
// All of fullRights except bit 0x100.
constexpr qint64 fullTableRights = 0xffeff;
constexpr qint64 inheritedRights = 0xf00fe;
constexpr qint64 readDesignRights = 0x60000;

// Column flag the engine sets on every column of its system tables, and the
// one more it sets on the columns that hold security ids.
constexpr unsigned systemColumnFlag = 0x10;
// This holds systemColumnFlag's bit too (0x10 | 0x20), so it is passed in place of that flag, not
// added to it.
constexpr unsigned securityIdColumnFlag = 0x30;

ColumnSpec of(const char* name, ColumnType type, int characters = 0,
              unsigned flags = systemColumnFlag) {
    return ColumnSpec{QLatin1String(name), type, characters, flags};
}
ColumnSpec text(const char* name) {
    return of(name, ColumnType::Text, 255);
}

// `columns` holds zero-based positions in the layout's column list, in key order: {1, 2} in
// MSysObjects is ParentId, then Name. Moving a column means changing these too.
IndexSpec index(const char* name, std::vector<int> columns, unsigned flags,
                bool primaryKey = false) {
    return IndexSpec{QLatin1String(name), std::move(columns), flags, primaryKey};
}

// MSysObjects: one row per object (container, database, table, query,
// relationship, ...); Id unique, (ParentId, Name) unique.
TableLayout catalogLayout() {
    // catalogRow sets its values by position in this list, so the seventeen columns and their
    // order must match it: Owner is 6, Flags is 7 and LvProp is 14.
    return layoutTable(QStringLiteral("MSysObjects"), true,
                       {
                           of("Id", ColumnType::LongInteger),
                           of("ParentId", ColumnType::LongInteger),
                           text("Name"),
                           of("Type", ColumnType::Integer),
                           of("DateCreate", ColumnType::DateTime),
                           of("DateUpdate", ColumnType::DateTime),
                           of("Owner", ColumnType::Binary, 510, securityIdColumnFlag),
                           of("Flags", ColumnType::LongInteger),
                           of("Database", ColumnType::Memo),
                           of("Connect", ColumnType::Memo),
                           text("ForeignName"),
                           of("RmtInfoShort", ColumnType::Binary, 510),
                           of("RmtInfoLong", ColumnType::OleObject),
                           of("Lv", ColumnType::OleObject),
                           of("LvProp", ColumnType::OleObject),
                           of("LvModule", ColumnType::OleObject),
                           of("LvExtra", ColumnType::OleObject),
                       },
                       {index("ParentIdName", {1, 2}, indexformat::uniqueFlag),
                        index("Id", {0}, indexformat::uniqueFlag, true)});
}

// MSysACEs: who may do what with each object.
TableLayout accessControlLayout() {
    // The index is not unique, because one object has several entries, one for each security id
    // that is given rights.
    return layoutTable(QStringLiteral("MSysACEs"), true,
                       {
                           of("ObjectId", ColumnType::LongInteger),
                           of("SID", ColumnType::Binary, 510, securityIdColumnFlag),
                           of("ACM", ColumnType::LongInteger),
                           of("FInheritable", ColumnType::Boolean),
                       },
                       {index("ObjectId", {0}, indexformat::requiredFlag)});
}

// MSysQueries: the saved queries, one row per part; none in a new database.
TableLayout queriesLayout() {
    // The unique key covers Order as well as the two columns in its name, so parts of one query
    // may share an Attribute if their Order differs.
    return layoutTable(QStringLiteral("MSysQueries"), true,
                       {
                           of("ObjectId", ColumnType::LongInteger),
                           of("Attribute", ColumnType::Byte),
                           of("Order", ColumnType::Binary, 510),
                           text("Name1"),
                           text("Name2"),
                           of("Expression", ColumnType::Memo),
                           of("Flag", ColumnType::Integer),
                           of("LvExtra", ColumnType::LongInteger),
                       },
                       {index("ObjectIdAttribute", {0, 1, 2}, indexformat::uniqueFlag, true)});
}

// MSysRelationships: one row per column pair of each relationship; none in
// a new database.
TableLayout relationshipsLayout() {
    // Names repeat when a relationship joins several column pairs, so none of the three indexes,
    // on columns 0, 4 and 6, is unique.
    return layoutTable(QStringLiteral("MSysRelationships"), true,
                       {
                           text("szRelationship"),
                           of("grbit", ColumnType::LongInteger),
                           of("ccolumn", ColumnType::LongInteger),
                           of("icolumn", ColumnType::LongInteger),
                           text("szObject"),
                           text("szColumn"),
                           text("szReferencedObject"),
                           text("szReferencedColumn"),
                       },
                       {index("szRelationship", {0}, indexformat::ignoreNullsFlag),
                        index("szObject", {4}, indexformat::ignoreNullsFlag),
                        index("szReferencedObject", {6}, indexformat::ignoreNullsFlag)});
}

// The brace lists in catalogObjects fill these fields by position, so reordering the fields means
// reordering every list.
struct CatalogObject {
    qint64 id;
    qint64 parent;
    QString name;
    qint64 type;
    QByteArray owner;
    qint64 flags;
    QByteArray properties; // LvProp; empty for none
};

std::vector<Value> catalogRow(const CatalogObject& object, double created) {
    // All seventeen fields start as Null, and those not set below stay so.
    std::vector<Value> row(17);
    row[0] = Value::integer(object.id);
    row[1] = Value::integer(object.parent);
    row[2] = Value::text(object.name);
    row[3] = Value::integer(object.type);
    // The creation time is already a day count, so it goes in as a Real although both columns are
    // DateTime.
    row[4] = Value::real(created);
    row[5] = Value::real(created);
    row[6] = Value::bytes(object.owner);
    row[7] = Value::integer(object.flags);
    if (!object.properties.isEmpty())
        row[14] = Value::bytes(object.properties);
    return row;
}

// MSysDb's properties: the Access file format (AccessVersion "09.50": the
// Access 2002-2003 format of Jet 4) and build, and name autocorrection off.
QByteArray databaseProperties() {
    using Type = ObjectProperty::Type;
    // A Text property carries its value in the last field and a Long one in the number before it;
    // the other of the two is left 0 or empty. Build is thus 424, and the two autocorrect values
    // are 0.
    return encodeObjectProperties({
        {QStringLiteral("AccessVersion"), Type::Text, false, 0, QStringLiteral("09.50")},
        {QStringLiteral("Track Name AutoCorrect Info"), Type::Long, true, 0, QString()},
        {QStringLiteral("Perform Name AutoCorrect"), Type::Long, true, 0, QString()},
        {QStringLiteral("Build"), Type::Long, false, 424, QString()},
    });
}

// The order fixes the ids, counted from firstNumberedObjectId. accessControlEntries counts the
// same way without reading this list, so a change here must be made there too.
const std::array<const char*, 6> numberedContainers = {"DataAccessPages", "Forms",   "Modules",
                                                       "Reports",         "Scripts", "SysRel"};

std::vector<CatalogObject> catalogObjects(const std::vector<CatalogTable>& userTables) {
    // The fixed objects make sixteen rows and each user table adds one, so two tables make 18. Ids
    // must differ, as the Id index is unique.
    std::vector<CatalogObject> objects = {
        {tablesContainerId,
         rootContainerId,
         QStringLiteral("Tables"),
         containerType,
         engineSid,
         systemObjectFlag,
         {}},
        {databasesContainerId,
         rootContainerId,
         QStringLiteral("Databases"),
         containerType,
         engineSid,
         systemObjectFlag,
         {}},
        {relationshipsContainerId,
         rootContainerId,
         QStringLiteral("Relationships"),
         containerType,
         engineSid,
         systemObjectFlag,
         {}},
        {databaseObjectId, databasesContainerId, QStringLiteral("MSysDb"), databaseType, adminSid,
         systemObjectFlag, databaseProperties()},
        {catalogPage,
         tablesContainerId,
         QStringLiteral("MSysObjects"),
         tableType,
         engineSid,
         systemObjectFlag,
         {}},
        {accessControlPage,
         tablesContainerId,
         QStringLiteral("MSysACEs"),
         tableType,
         engineSid,
         systemObjectFlag,
         {}},
        {queriesPage,
         tablesContainerId,
         QStringLiteral("MSysQueries"),
         tableType,
         engineSid,
         systemObjectFlag,
         {}},
        {relationshipsPage,
         tablesContainerId,
         QStringLiteral("MSysRelationships"),
         tableType,
         engineSid,
         systemObjectFlag,
         {}},
    };
    // DataAccessPages gets -2147483648 and SysRel, the sixth, -2147483643; SummaryInfo and
    // UserDefined follow with -2147483642 and -2147483641.
    qint64 id = firstNumberedObjectId;
    for (const char* name : numberedContainers)
        objects.push_back(
            {id++, rootContainerId, QLatin1String(name), containerType, adminSid, 0, {}});
    objects.push_back({id++,
                       databasesContainerId,
                       QStringLiteral("SummaryInfo"),
                       propertySetType,
                       adminSid,
                       0,
                       {}});
    objects.push_back({id++,
                       databasesContainerId,
                       QStringLiteral("UserDefined"),
                       propertySetType,
                       adminSid,
                       0,
                       {}});
    // A user table's id is its definition page, so that page must have been allocated before; the
    // properties hold the column defaults, if there are any.
    for (const CatalogTable& table : userTables)
        objects.push_back({qint64(table.definitionPage), tablesContainerId, table.name, tableType,
                           adminSid, 0, table.properties});
    return objects;
}

// The fields follow the column order of accessControlLayout, and writeSystemTables puts them into
// the row in that order.
struct AccessControlEntry {
    qint64 object;
    QByteArray sid;
    qint64 rights;
    bool inheritable;
};

// The rights Access gives in a new database, object by object.
std::vector<AccessControlEntry> accessControlEntries(const std::vector<CatalogTable>& userTables) {
    // The fixed objects give 49 entries and each user table adds three, so two tables make 55.
    std::vector<AccessControlEntry> entries;
    const auto add = [&entries](qint64 object, const QByteArray& sid, qint64 rights,
                                bool inheritable) {
        entries.push_back({object, sid, rights, inheritable});
    };
    // Containers of Access's own objects: everybody may do everything, and
    // new objects inherit it.
    const auto openContainer = [&add](qint64 id) {
        // Each call adds four entries, so the six numbered containers account for 24 of them.
        add(id, usersSid, fullRights, true);
        add(id, adminsSid, fullRights, true);
        add(id, adminSid, fullRights, true);
        add(id, creatorSid, fullRights, true);
    };
    // This runs through the same ids as in catalogObjects. Each id++ must stand in the order of
    // numberedContainers; the entries with fixed ids in between leave the count alone.
    qint64 id = firstNumberedObjectId;
    openContainer(id++); // DataAccessPages
    openContainer(id++); // Forms
    openContainer(id++); // Modules
    add(databasesContainerId, adminSid, readDesignRights, false);
    add(relationshipsContainerId, creatorSid, inheritedRights, true);
    add(relationshipsContainerId, adminSid, 0x60001, false);
    add(relationshipsContainerId, adminsSid, fullRights, true);
    add(relationshipsContainerId, usersSid, fullRights, true);
    openContainer(id++); // Reports
    openContainer(id++); // Scripts
    openContainer(id++); // SysRel
    add(tablesContainerId, creatorSid, inheritedRights, true);
    add(tablesContainerId, adminSid, fullTableRights, true);
    add(tablesContainerId, adminsSid, fullTableRights, true);
    add(tablesContainerId, usersSid, fullTableRights, true);
    // 0x6000e joins readDesignRights with the 0x0e that the Users entry has alone.
    add(databaseObjectId, adminSid, 0x6000e, false);
    add(databaseObjectId, usersSid, 0x0e, false);
    add(databaseObjectId, adminsSid, 0x6000e, false);
    // Six containers have been counted by now, so these are the seventh and eighth numbered ids,
    // as catalogObjects gives them.
    add(id++, usersSid, fullRights, false); // SummaryInfo
    add(id++, usersSid, fullRights, false); // UserDefined
    // The rights equal those these three ids have on the Tables container, but here they are not
    // inheritable.
    for (const CatalogTable& table : userTables) {
        add(table.definitionPage, adminSid, fullTableRights, false);
        add(table.definitionPage, adminsSid, fullTableRights, false);
        add(table.definitionPage, usersSid, fullTableRights, false);
    }
    // The system tables: only the engine changes them.
    add(accessControlPage, adminSid, readDesignRights, false);
    add(accessControlPage, adminsSid, 0x60054, false);
    add(catalogPage, adminSid, readDesignRights, false);
    add(catalogPage, adminsSid, 0x60054, false);
    add(catalogPage, usersSid, 0x14, false);
    add(queriesPage, adminSid, readDesignRights, false);
    add(queriesPage, adminsSid, 0x60014, false);
    add(queriesPage, usersSid, 0x14, false);
    add(relationshipsPage, adminSid, 0xe0000, false);
    add(relationshipsPage, adminsSid, 0x60014, false);
    add(relationshipsPage, usersSid, 0x14, false);
    return entries;
}

} // namespace

// Compares whole names regardless of case: "msysaces" counts, but "MSysObjects2" does not.
// checkDefinitions uses it to keep user tables from taking these names.
bool isSystemTableName(const QString& name) {
    for (const char* system : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"})
        if (name.compare(QLatin1String(system), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void writeSystemTables(PageStore& store, const std::vector<CatalogTable>& userTables,
                       double created) {
    std::vector<std::vector<Value>> catalog;
    for (const CatalogObject& object : catalogObjects(userTables))
        catalog.push_back(catalogRow(object, created));
    writeTable(store, catalogPage, catalogLayout(), catalog);

    std::vector<std::vector<Value>> rights;
    for (const AccessControlEntry& entry : accessControlEntries(userTables))
        rights.push_back({Value::integer(entry.object), Value::bytes(entry.sid),
                          Value::integer(entry.rights), Value::boolean(entry.inheritable)});
    writeTable(store, accessControlPage, accessControlLayout(), rights);

    // Both tables are listed in the catalog, so their definitions are written even though they
    // have no rows.
    writeTable(store, queriesPage, queriesLayout(), {});
    writeTable(store, relationshipsPage, relationshipsLayout(), {});
}

} // namespace jet::writer
