#pragma once

#include "password_source.h"

#include "database/jet/database.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace bank {

struct Question {
    int number = 0; // 1-based position in ascending sn order
    jet::Value sn;
    jet::Value picture;
    jet::Value answer;
};

// Opens a bank; a failure becomes a ToolError naming the file (never the
// password), and a bank with a password that cannot be opened for want of
// data.ini says so.
std::unique_ptr<jet::Database> openBank(const QString& path, jet::Database::Mode mode,
                                        const BankPassword& password);

// Whether the bank has the table, case-insensitively as Jet names go.
bool hasTable(const jet::Database& db, const QString& name);

// Reads a table; a missing table or column becomes a ToolError.
jet::Table readTableWith(const jet::Database& db, const QString& table, const QStringList& columns);

// Every question in question-number order. Throws ToolError when the
// question table or one of its columns is missing.
std::vector<Question> readQuestions(const jet::Database& db);

struct VersionLine {
    jet::Value group;
    jet::Value version;
};
// The first version row by key; Null values when there is no row.
VersionLine readVersion(const jet::Database& db);

struct ProgressRow {
    bool exists = false;
    jet::RowLocation location;
    jet::Value completeNum;
    jet::ColumnType completeNumType = jet::ColumnType::LongInteger; // the column, as stored
    int completeNumSize = 0;
};
// The first progress row by key.
ProgressRow readProgress(const jet::Database& db);

// "(无)" for Null, otherwise the value as text.
QString displayText(const jet::Value& value);

} // namespace bank
