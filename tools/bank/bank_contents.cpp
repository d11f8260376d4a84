/*
 * Opens a bank and turns its tables into plain structures for the commands. Each reader goes
 * through readSchemaTable and readTableWith, which make sure that the table and its columns exist,
 * and then takes the rows in key order. Cell values stay jet::Value, so Null and unexpected
 * content reach the caller unchanged. Errors of the Jet layer are caught where a bank is opened or
 * a table read, and leave as ToolError with a Chinese sentence.
 */
#include "bank_contents.h"

#include "tool_error.h"

#include "database/jet/error.h"
#include "questionbank/bank_order.h"
#include "questionbank/bank_schema.h"

#include <QDir>
#include <algorithm>

namespace bank {

std::unique_ptr<jet::Database> openBank(const QString& path, jet::Database::Mode mode,
                                        const BankPassword& password) {
    try {
        return jet::Database::open(path, mode, password.password);
    } catch (const jet::Error& e) {
        // This case must come before the plain password case, which would also match and would
        // blame a wrong password when in fact no data.ini was found.
        if (e.kind() == jet::Error::Kind::Password && !password.missingSettingsFile.isEmpty())
            throw ToolError(
                QStringLiteral("无法打开题库 %1：题库有数据库密码，可是题库旁边没有密码文件 "
                               "data.ini（找过 %2）。请把做这个题库时的 data.ini 放在题库旁边，"
                               "或者用 --password-file 指定密码文件。")
                    .arg(path, QDir::toNativeSeparators(password.missingSettingsFile)));
        if (e.kind() == jet::Error::Kind::Password)
            throw ToolError(QStringLiteral("无法打开题库 %1：数据库密码不对。").arg(path));
        // Other failures keep the reason given by the Jet layer, whose text is read as UTF-8.
        throw ToolError(
            QStringLiteral("无法打开题库 %1：%2").arg(path, QString::fromUtf8(e.what())));
    }
}

bool hasTable(const jet::Database& db, const QString& name) {
    const QStringList names = db.tableNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

jet::Table readTableWith(const jet::Database& db, const QString& table,
                         const QStringList& columns) {
    // Asked first so that a missing table gets its own sentence instead of the general reading
    // error below.
    if (!hasTable(db, table))
        throw ToolError(QStringLiteral("题库中没有表 %1。").arg(table));
    jet::Table t;
    try {
        t = db.readTable(table);
    } catch (const jet::Error& e) {
        throw ToolError(
            QStringLiteral("无法读取表 %1：%2").arg(table, QString::fromUtf8(e.what())));
    }
    // After this loop columnIndex cannot return -1 for a requested column, and the readers below
    // use its result as an index without testing it.
    for (const QString& column : columns) {
        if (t.columnIndex(column) < 0)
            throw ToolError(QStringLiteral("表 %1 中没有列 %2。").arg(table, column));
    }
    return t;
}

namespace {

using questionbank::TableSchema;

// The table with the schema's columns; `keyColumn` set to the key's index.
jet::Table readSchemaTable(const jet::Database& db, const TableSchema& schema, int& keyColumn) {
    QStringList columns;
    for (const jet::ColumnDefinition& c : schema.columns)
        columns << c.name;
    jet::Table table = readTableWith(db, schema.name, columns);
    keyColumn = table.columnIndex(schema.keyColumn);
    return table;
}

QString name(const char* columnName) {
    return QString::fromLatin1(columnName);
}

} // namespace

std::vector<Question> readQuestions(const jet::Database& db) {
    namespace column = questionbank::column;
    // A placeholder; readSchemaTable sets the real index.
    int sn = -1;
    const jet::Table t = readSchemaTable(db, questionbank::questionTable(), sn);
    const int pic = t.columnIndex(name(column::pic));
    const int answer = t.columnIndex(name(column::answer));
    std::vector<Question> questions;
    int number = 0;
    // The rows stay where they are and only their indexes come sorted. The number is the position
    // in that order, not the sn: sn 5, 9 and 12 become questions 1, 2 and 3.
    for (int index : questionbank::rowsInKeyOrder(t, sn)) {
        const jet::Row& row = t.rows[size_t(index)];
        Question q;
        q.number = ++number;
        q.sn = row.values[size_t(sn)];
        q.picture = row.values[size_t(pic)];
        q.answer = row.values[size_t(answer)];
        questions.push_back(q);
    }
    return questions;
}

VersionLine readVersion(const jet::Database& db) {
    namespace column = questionbank::column;
    int key = -1;
    const jet::Table t = readSchemaTable(db, questionbank::versionTable(), key);
    VersionLine line;
    const std::vector<int> order = questionbank::rowsInKeyOrder(t, key);
    // With several rows the first in key order counts, not the first stored: of keys 3 and 1, the
    // row with 1 is used.
    if (!order.empty()) {
        const jet::Row& row = t.rows[size_t(order.front())];
        line.group = row.values[size_t(t.columnIndex(name(column::groupName)))];
        line.version = row.values[size_t(t.columnIndex(name(column::libraryVersion)))];
    }
    return line;
}

ProgressRow readProgress(const jet::Database& db) {
    int key = -1;
    const jet::Table t = readSchemaTable(db, questionbank::progressTable(), key);
    ProgressRow progress;
    const int column = t.columnIndex(name(questionbank::column::completeNum));
    // Type and size belong to the column, so they are filled in even when the table has no row and
    // `exists` stays false.
    progress.completeNumType = t.columns.at(size_t(column)).type;
    progress.completeNumSize = t.columns.at(size_t(column)).size;
    const std::vector<int> order = questionbank::rowsInKeyOrder(t, key);
    if (!order.empty()) {
        const jet::Row& row = t.rows[size_t(order.front())];
        progress.exists = true;
        // Kept with the value so that a caller can refer to this very row again.
        progress.location = row.location;
        progress.completeNum = row.values[size_t(column)];
    }
    return progress;
}

QString displayText(const jet::Value& value) {
    // Only Null gets the placeholder; an empty text stays empty, so the two can be told apart.
    return value.isNull() ? QStringLiteral("(无)") : value.asText();
}

} // namespace bank
