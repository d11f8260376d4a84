/*
 * Turns a BankRecipe into table definitions with rows, and writes them as a bank file or writes
 * the settings file that holds its password. tablesOf does the work for writeBank and can be
 * called alone by tests that alter the tables first.
 */
#include "test_banks.h"

#include "questionbank/bank_schema.h"
#include "questionbank/bank_settings.h"

#include <QFile>
#include <stdexcept>

namespace testbanks {

namespace {

// Either flag selects the keyed schema, which is how withDesignerIndexes implies withPrimaryKeys.
jet::TableDefinition definitionOf(const questionbank::TableSchema& schema,
                                  const BankRecipe& recipe) {
    return recipe.withPrimaryKeys || recipe.withDesignerIndexes ? schema.keyedDefinition()
                                                                : schema.definition();
}

} // namespace

std::vector<jet::TableDefinition> tablesOf(const BankRecipe& recipe) {
    std::vector<jet::TableDefinition> tables;
    if (recipe.withQuestionTable) {
        jet::TableDefinition table = definitionOf(questionbank::questionTable(), recipe);
        // Values are placed by position, so their order has to match the columns of the schema.
        for (const QuestionRow& row : recipe.questions)
            table.rows.push_back({row.sn, row.picture, row.answer});
        tables.push_back(table);
    }
    if (recipe.withVersionTable) {
        jet::TableDefinition table = definitionOf(questionbank::versionTable(), recipe);
        if (recipe.versionAsMemo)
            table.columns[2].type = jet::ColumnType::Memo;
        for (const VersionRow& row : recipe.versions)
            table.rows.push_back({row.verId, row.groupName, row.libraryVersion});
        tables.push_back(table);
    }
    // Kept last: a test that changes the progress column reaches this table through tables.back().
    if (recipe.withProgressTable) {
        jet::TableDefinition table = definitionOf(questionbank::progressTable(), recipe);
        // Set both ways, so userid is numbered by the engine just when the table is keyed.
        table.columns[0].autoNumber = recipe.withPrimaryKeys || recipe.withDesignerIndexes;
        // One index for each column, named after the column it covers.
        if (recipe.withDesignerIndexes)
            for (const jet::ColumnDefinition& column : table.columns)
                table.indexes.push_back({column.name, {column.name}});
        for (const ProgressRow& row : recipe.progress)
            table.rows.push_back({row.userId, row.completeNum});
        tables.push_back(table);
    }
    return tables;
}

void writeBank(const QString& path, const BankRecipe& recipe) {
    jet::createDatabase(path, tablesOf(recipe), recipe.password);
}

void writeSettingsFile(const QString& folder, const QString& password) {
    // Quoted where the value would otherwise lose its blanks or a ';' part.
    const bool quoted = password.contains(QLatin1Char(';')) || password != password.trimmed();
    // The password a;b is written inside double quotes, while ab is written bare.
    const QString value = quoted ? QLatin1Char('"') + password + QLatin1Char('"') : password;
    QFile file(questionbank::settingsFileIn(folder));
    const QByteArray text = "[bank]\r\nDatabasePassword=" + value.toUtf8() + "\r\n";
    // Truncating drops a longer earlier file's tail, and a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("data.ini not written");
}

} // namespace testbanks
