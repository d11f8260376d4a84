#pragma once

// Reading and writing a connected bank the way the program does: the
// question query and its cursor, the question under the cursor, the bank
// version and the practice progress. Failures of the dataset layer pass on
// as dataset::DatabaseError.

#include "database/dataset/dataset.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace questionbank {

// Closes the query, sets the question select text, opens it (every question,
// pictures included) and goes to question 1.
void openQuestions(dataset::Query& query);

// Goes to question 1, then moves by n - 1 questions (any n <= 1 stays on
// question 1; a number past the end stops on the last question with EOF set).
void moveToQuestion(dataset::Query& query, qint32 n);

// The picture of the question under the cursor as the query holds it, not
// copied: its bytes (bytesInPlace()) are valid while the value lives; empty
// for Null, an empty value or no current row.
jet::Value currentPicture(dataset::Query& query);

// The answer of the question under the cursor as stored; nothing for Null.
std::optional<QString> currentAnswer(dataset::Query& query);

struct BankVersion {
    QString group;
    QString version;
};

// The group and version of the first version row by key; nothing when there
// is no row or either value is Null.
std::optional<BankVersion> readBankVersion(dataset::Connection& connection);

// CompleteNum of the first progress row by key; nothing when there is no row
// or the value is Null. Throws ProgressUnreadable when the value cannot be
// read as a 32-bit integer (progressFromValue).
std::optional<qint32> readProgress(dataset::Connection& connection);

// Whether the progress table has a row: storeProgress then changes the first
// one by key; otherwise it adds one.
bool hasProgressRow(dataset::Connection& connection);

// Stores `reached` in CompleteNum of the first progress row by key, or adds a
// row holding it when the table has none, written to the bank at once, as
// progressValue has it. Throws ProgressNotSaved when writing fails; the bank
// keeps its value.
void storeProgress(dataset::Connection& connection, qint32 reached);

// The progress as a stored CompleteNum value holds it: nothing for Null, an
// integer as it is, a text by the strict integer conversion of a field's
// text. Throws ProgressUnreadable for anything else.
std::optional<qint32> progressFromValue(const jet::Value& value);

// The value CompleteNum stores for `reached` in a column of this type and
// size (bytes): the number in an integer column, its decimal text in a Text
// column it fits. Throws ProgressNotSaved for a column that cannot hold it.
jet::Value progressValue(jet::ColumnType type, int size, qint32 reached);

} // namespace questionbank
