#pragma once

// A recipe for a question bank on the bank's own schema, and the writer that
// makes the file and the settings file beside it. For tests, benchmarks and
// fuzz seeds; a variation the recipe does not cover (a missing column, another
// column type) changes the tables from tablesOf() before they are written.

#include "database/jet/value.h"
#include "database/jet/writer.h"

#include <QString>
#include <vector>

namespace testbanks {

struct QuestionRow {
    jet::Value sn;
    jet::Value picture;
    jet::Value answer;
};

struct VersionRow {
    jet::Value verId;
    jet::Value groupName;
    jet::Value libraryVersion;
};

struct ProgressRow {
    jet::Value userId;
    jet::Value completeNum;
};

struct BankRecipe {
    std::vector<QuestionRow> questions;
    std::vector<VersionRow> versions = {{jet::Value::integer(1),
                                         jet::Value::text(QStringLiteral("初级组")),
                                         jet::Value::text(QStringLiteral("20140921"))}};
    std::vector<ProgressRow> progress = {{jet::Value::integer(1), jet::Value::integer(1)}};
    bool withQuestionTable = true;
    bool withVersionTable = true;
    bool withProgressTable = true;
    bool versionAsMemo = false; // LibraryVersion in a Memo column instead of Text
    // Primary keys on sn, VerID and userid, userid numbered by the engine as
    // Access numbers the key of a new table.
    bool withPrimaryKeys = false;
    // Also the indexes Access's table designer adds beside the primary key
    // (not unique, on userid and on CompleteNum); implies withPrimaryKeys.
    bool withDesignerIndexes = false;
    QString password; // empty: none
};

// The tables of the recipe, in the order questions, version, progress.
std::vector<jet::TableDefinition> tablesOf(const BankRecipe& recipe);

// Writes the bank file. Throws jet::Error.
void writeBank(const QString& path, const BankRecipe& recipe);

// Writes data.ini into `folder` holding the password, as a teacher would.
// Throws std::runtime_error when it cannot be written.
void writeSettingsFile(const QString& folder, const QString& password);

} // namespace testbanks
