/*
 * Reads and writes the bank through dataset queries held in two ways. The question functions work
 * on a query the caller owns, so openQuestions comes first, and moveToQuestion, currentPicture and
 * currentAnswer then share its cursor. The version and progress functions take a connection and
 * open a query of their own for each call. Progress passes through progressFromValue when read and
 * progressValue when stored, so the column may hold a number or text.
 */
#include "bank_records.h"

#include "bank_errors.h"
#include "bank_schema.h"

#include "database/jet/integer_columns.h"
#include "runtime/conversions.h"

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
        // If this throws, the destructor below does not run, as the object was never completed;
        // query_ is still destroyed as a member.
        query_.open();
        query_.first();
    }
    ~ShortLivedQuery() {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program.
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

std::optional<qint32> progressFromValue(const jet::Value& value) {
    switch (value.kind()) {
    case jet::Value::Kind::Null:
        return std::nullopt;
    case jet::Value::Kind::Integer:
        // Checked before narrowing: 2147483648 fails the test, leaves the switch and reaches the
        // throw at the end.
        if (value.toInteger() >= std::numeric_limits<qint32>::min() &&
            value.toInteger() <= std::numeric_limits<qint32>::max())
            return qint32(value.toInteger());
        break;
    case jet::Value::Kind::Text:
        if (const std::optional<qint32> n = rtl::strToInt(value.toText()))
            return n;
        throw ProgressUnreadable(
            QStringLiteral("列 CompleteNum 的文本“%1”不是整数。").arg(value.toText()));
    default:
        break;
    }
    throw ProgressUnreadable(QStringLiteral("列 CompleteNum 的值不是整数。"));
}

jet::Value progressValue(jet::ColumnType type, int size, qint32 reached) {
    if (jet::isIntegerColumn(type))
        return jet::Value::integer(reached);
    if (type != jet::ColumnType::Text)
        throw ProgressNotSaved(
            QStringLiteral("列 CompleteNum 既不是整数列也不是文本列，存不了练习进度。"));
    // A Text column keeps the number as its decimal text.
    const QString text = QString::number(reached);
    // The size counts bytes, two per character: with size 4, "99" fits, while "100" needs 6 and
    // throws.
    if (text.size() * 2 > size)
        throw ProgressNotSaved(
            QStringLiteral("列 CompleteNum 是文本列，只能存 %1 个字符，存不下“%2”。")
                .arg(size / 2)
                .arg(text));
    return jet::Value::text(text);
}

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
    // Only the low end needs a clamp: the smallest n gives -2147483649, one below int, while the
    // largest gives 2147483646.
    query.moveBy(int(qMax<qint64>(distance, std::numeric_limits<int>::min())));
}

jet::Value currentPicture(dataset::Query& query) {
    return query.fieldByName(name(column::pic)).asBlob();
}

std::optional<QString> currentAnswer(dataset::Query& query) {
    const dataset::Field answer = query.fieldByName(name(column::answer));
    // Tested before the text is taken, so Null gives nothing while an empty stored answer still
    // gives a string.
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
        return progressFromValue(query->fieldByName(name(column::completeNum)).value());
    } catch (const ProgressUnreadable&) {
        // ProgressUnreadable is a std::exception too, so this handler has to stand before the
        // general one to pass the error on unchanged.
        throw;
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
        dataset::Field completeNum = query->fieldByName(name(column::completeNum));
        // progressValue may throw here, after edit() has begun a change; the handler below then
        // drops that change and reports the same sentence.
        completeNum.setValue(progressValue(completeNum.type(), completeNum.size(), reached));
        query->post();
    } catch (const std::exception& error) {
        // A failing cancel() is swallowed so that the caller hears why the save failed, not why
        // the cleanup did.
        try {
            query->cancel();
        } catch (...) {
            // Nothing was written; dropping the pending change cannot fail usefully.
        }
        throw ProgressNotSaved(QString::fromUtf8(error.what()));
    }
}

} // namespace questionbank
