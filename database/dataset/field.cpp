/*
 * Reads and writes one column of the query's current row. A Field holds no data, just the query
 * and a column index: reads go through currentValue(), so they see pending edits, and the setters
 * go through setPendingValue(), so nothing reaches the bank before post().
 */
#include "dataset.h"

#include <limits>

namespace dataset {

QString Field::name() const {
    // The query must still be open: close() empties the column list, and the index is not checked
    // here as it is in value().
    return query_->table_.columns[size_t(column_)].name;
}

jet::Value Field::value() const {
    return query_->currentValue(column_);
}

QString Field::asString() const {
    return value().asText();
}

qint32 Field::asInteger() const {
    const jet::Value v = value();
    switch (v.kind()) {
    case jet::Value::Kind::Null:
        return 0;
    case jet::Value::Kind::Boolean:
    case jet::Value::Kind::Integer:
        // Checked before the cast, which would otherwise change the number: 2147483648 falls
        // through to the exception.
        if (v.toInteger() >= std::numeric_limits<qint32>::min() &&
            v.toInteger() <= std::numeric_limits<qint32>::max())
            return qint32(v.toInteger());
        break;
    default:
        break;
    }
    throw DatabaseError(("字段 " + name() + " 的值不是整数。").toStdString());
}

QByteArray Field::asBytes() const {
    return isNull() ? QByteArray() : asBlob().toBytes();
}

jet::Value Field::asBlob() const {
    const jet::Value v = value();
    switch (v.kind()) {
    case jet::Value::Kind::Null:
        return jet::Value::bytes(QByteArray());
    case jet::Value::Kind::Bytes:
        return v;
    case jet::Value::Kind::Text:
        // Text and other non-blob values come out as the UTF-8 bytes of their text.
        return jet::Value::bytes(v.toText().toUtf8());
    default:
        return jet::Value::bytes(v.asText().toUtf8());
    }
}

void Field::setInteger(qint32 v) {
    query_->setPendingValue(column_, jet::Value::integer(v));
}

void Field::setText(const QString& v) {
    query_->setPendingValue(column_, jet::Value::text(v));
}

void Field::setValue(const jet::Value& v) {
    query_->setPendingValue(column_, v);
}

jet::ColumnType Field::type() const {
    return query_->table_.columns[size_t(column_)].type;
}

int Field::size() const {
    return query_->table_.columns[size_t(column_)].size;
}

} // namespace dataset
