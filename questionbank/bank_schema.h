#pragma once

// The three tables of a question bank: their names, key columns, columns and
// types, and the exact select text the program runs on each. One definition
// for reading a bank and for writing a new one.

#include "database/dataset/dataset.h"
#include "database/jet/writer.h"

#include <QString>
#include <vector>

namespace questionbank {

// Column names.
namespace column {
constexpr const char* sn = "sn";
constexpr const char* pic = "pic";
constexpr const char* answer = "answer";
constexpr const char* verId = "VerID";
constexpr const char* groupName = "GroupName";
constexpr const char* libraryVersion = "LibraryVersion";
constexpr const char* userId = "userid";
constexpr const char* completeNum = "CompleteNum";
} // namespace column

// One table: rows are read in ascending order of keyColumn.
struct TableSchema {
    QString name;
    QString keyColumn;
    QString selectText;
    std::vector<jet::ColumnDefinition> columns;

    // The table as the writer takes it, without rows; rows hold one value
    // per column in the order of `columns`.
    jet::TableDefinition definition() const;
    // The same with its key column as its primary key (unique, not Null),
    // as a new bank gets it.
    jet::TableDefinition keyedDefinition() const;
    // The length of a text column; 0 for another column or none.
    int textLength(const char* columnName) const;
};

// The questions: key sn, picture pic (PNG bytes), answer letter.
const TableSchema& questionTable();
// The bank version: key VerID, GroupName, LibraryVersion.
const TableSchema& versionTable();
// The practice progress: key userid, CompleteNum.
const TableSchema& progressTable();

// The select texts of the three tables, for a connection to a bank.
std::vector<dataset::SelectText> selectTexts();

} // namespace questionbank
