#include "bank_records.h"

#include "bank_errors.h"
#include "bank_schema.h"

#include <exception>
#include <limits>

namespace questionbank {

namespace {

QString name(const char* columnName) {
    return QString::fromLatin1(columnName);
}

// A query made for one operation: closed when the operation returns or
// passes an error on.
class ShortLivedQuery {
public:
    // Opens the table's select text on the connection and goes to the first row.
    ShortLivedQuery(dataset::Connection& connection, const TableSchema& table) {
        query_.setConnection(&connection);
        query_.close();
        query_.clearSql();
        query_.setSql(table.selectText);
        query_.open();
        query_.first();
    }
    ~ShortLivedQuery() {
        try {
            query_.close();
        } catch (...) {
            // Closing never fails in a way the caller could act on.
        }
    }
    ShortLivedQuery(const ShortLivedQuery&) = delete;
    ShortLivedQuery& operator=(const ShortLivedQuery&) = delete;

    dataset::Query* operator->() { return &query_; }

private:
    dataset::Query query_;
};

} // namespace

void openQuestions(dataset::Query& query) {
    query.close();
    query.clearSql();
    query.setSql(questionTable().selectText);
    query.open();
    query.first();
}

void moveToQuestion(dataset::Query& query, qint32 n) {
    query.first();
    // n - 1 without wrapping: every n <= 1 stays on question 1.
    const qint64 distance = qint64(n) - 1;
    query.moveBy(int(qMax<qint64>(distance, std::numeric_limits<int>::min())));
}

jet::Value currentPicture(dataset::Query& query) {
    return query.fieldByName(name(column::pic)).asBlob();
}

std::optional<QString> currentAnswer(dataset::Query& query) {
    const dataset::Field answer = query.fieldByName(name(column::answer));
    if (answer.isNull())
        return std::nullopt;
    return answer.asString();
}

std::optional<BankVersion> readBankVersion(dataset::Connection& connection) {
    ShortLivedQuery query(connection, versionTable());
    if (query->fieldByName(name(column::groupName)).isNull())
        return std::nullopt;
    if (query->fieldByName(name(column::libraryVersion)).isNull())
        return std::nullopt;
    return BankVersion{query->fieldByName(name(column::groupName)).asString(),
                       query->fieldByName(name(column::libraryVersion)).asString()};
}

std::optional<qint32> readProgress(dataset::Connection& connection) {
    ShortLivedQuery query(connection, progressTable());
    try {
        const dataset::Field completeNum = query->fieldByName(name(column::completeNum));
        if (completeNum.isNull())
            return std::nullopt;
        return completeNum.asInteger();
    } catch (const std::exception& error) {
        throw ProgressUnreadable(QString::fromUtf8(error.what()));
    }
}

bool hasProgressRow(dataset::Connection& connection) {
    ShortLivedQuery query(connection, progressTable());
    return query->recordCount() > 0;
}

void storeProgress(dataset::Connection& connection, qint32 reached) {
    ShortLivedQuery query(connection, progressTable());
    try {
        query->edit();
        query->fieldByName(name(column::completeNum)).setInteger(reached);
        query->post();
    } catch (const std::exception& error) {
        try {
            query->cancel();
        } catch (...) {
            // Nothing was written; dropping the pending change cannot fail usefully.
        }
        throw ProgressNotSaved(QString::fromUtf8(error.what()));
    }
}

} // namespace questionbank
