#pragma once

#include "database/dataset/dataset.h"
#include "database/jet/writer.h"
#include "questionbank/bank_schema.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace support {

extern const QString kPassword;

// A question row: key `sn` (Null when absent) and its answer letter.
struct Question {
    std::optional<qint32> sn;
    QString answer;
};

// What goes into a fixture bank; tables left out are not created.
struct BankContents {
    std::vector<Question> questions;
    bool withVersionInfo = true;
    bool withUserInfo = true;
    std::vector<std::optional<qint32>> completeNums; // one UserInfo row each
};

jet::TableDefinition questionTable(const std::vector<Question>& questions);
jet::TableDefinition versionTable();
jet::TableDefinition userTable(const std::vector<std::optional<qint32>>& completeNums);

// Questions with sn 1..count in a shuffled storage order, answers "A".."D".
std::vector<Question> questionsInShuffledOrder(int count);

// The connection string the program builds for a bank file.
QString connectionStringFor(const QString& path, const QString& password = kPassword);

// A fixture bank in its own temporary folder.
class Bank {
public:
    explicit Bank(const BankContents& contents, const QString& password = kPassword);
    ~Bank();
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;
    QString path() const { return path_; }
    bool isValid() const { return dir_.isValid() && !path_.isEmpty(); }

    // A connection opened on the bank with the right password.
    std::unique_ptr<dataset::Connection> connect() const;
    // Takes away the right to write the file (for root too, where the file
    // system allows); false when the file stays writable.
    bool makeReadOnly();

private:
    QTemporaryDir dir_;
    QString path_;
    bool immutable_ = false;
};

// A query on `select`, opened on the connection.
std::unique_ptr<dataset::Query> openQuery(dataset::Connection& connection, const QString& select);

} // namespace support
