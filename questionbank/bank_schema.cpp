/*
 * Holds the description of each bank table and derives from it what the writer and the connection
 * need. Each schema is a static built on the first call and returned by reference, so later calls
 * share one object. definition(), keyedDefinition() and selectTexts() copy out of it, which leaves
 * callers free to change what they get.
 */
#include "bank_schema.h"

namespace questionbank {

namespace {

constexpr int kTextLength = 255;

jet::ColumnDefinition integerColumn(const char* name) {
    return jet::column(name, jet::ColumnType::LongInteger);
}

jet::ColumnDefinition textColumn(const char* name) {
    return jet::column(name, jet::ColumnType::Text, kTextLength);
}

// Names and texts are converted as Latin-1, so the literals passed in have to stay within that
// set.
TableSchema table(const char* name, const char* keyColumn, const char* selectText,
                  std::vector<jet::ColumnDefinition> columns) {
    return TableSchema{QString::fromLatin1(name), QString::fromLatin1(keyColumn),
                       QString::fromLatin1(selectText), std::move(columns)};
}

} // namespace

jet::TableDefinition TableSchema::definition() const {
    jet::TableDefinition definition;
    definition.name = name;
    definition.columns = columns;
    return definition;
}

jet::TableDefinition TableSchema::keyedDefinition() const {
    jet::TableDefinition keyed = definition();
    // The key column must be spelled as it is in `columns`; otherwise no column is marked as the
    // key.
    for (jet::ColumnDefinition& c : keyed.columns)
        c.primaryKey = c.name == keyColumn;
    return keyed;
}

// For the questions, "answer" gives 255 and "pic" gives 0, as does a name not in the table.
int TableSchema::textLength(const char* columnName) const {
    for (const jet::ColumnDefinition& c : columns) {
        if (c.name == QLatin1String(columnName))
            return c.type == jet::ColumnType::Text ? c.textLength : 0;
    }
    return 0;
}

// The select texts exactly as the program has always run them, with two
// blanks before "order".
const TableSchema& questionTable() {
    static const TableSchema schema =
        table("pictures1", column::sn, "select * from pictures1  order by sn ASC",
              {integerColumn(column::sn), jet::column(column::pic, jet::ColumnType::OleObject),
               textColumn(column::answer)});
    return schema;
}

const TableSchema& versionTable() {
    static const TableSchema schema =
        table("VersionInfo", column::verId, "select * from VersionInfo  order by VerID ASC",
              {integerColumn(column::verId), textColumn(column::groupName),
               textColumn(column::libraryVersion)});
    return schema;
}

const TableSchema& progressTable() {
    static const TableSchema schema =
        table("UserInfo", column::userId, "select * from UserInfo  order by userid ASC",
              {integerColumn(column::userId), integerColumn(column::completeNum)});
    return schema;
}

std::vector<dataset::SelectText> selectTexts() {
    std::vector<dataset::SelectText> texts;
    // The pointers refer to the static schemas, so they stay valid throughout the loop.
    for (const TableSchema* schema : {&questionTable(), &versionTable(), &progressTable()})
        texts.push_back({schema->selectText, schema->name, schema->keyColumn});
    return texts;
}

} // namespace questionbank
