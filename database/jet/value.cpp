/*
 * Builds typed values, each factory setting kind_ and the one field its kind uses (Boolean and
 * Integer share int_), and prints and compares them by that kind. Bytes may lie in memory that
 * storage_ keeps alive.
 */
#include "value.h"

namespace jet {

Value Value::boolean(bool b) {
    Value v;
    v.kind_ = Kind::Boolean;
    v.int_ = b ? 1 : 0;
    return v;
}

Value Value::integer(qint64 i) {
    Value v;
    v.kind_ = Kind::Integer;
    v.int_ = i;
    return v;
}

Value Value::real(double d) {
    Value v;
    v.kind_ = Kind::Real;
    v.real_ = d;
    return v;
}

Value Value::dateTime(const QDateTime& t) {
    Value v;
    v.kind_ = Kind::DateTime;
    v.time_ = t;
    return v;
}

Value Value::text(const QString& s) {
    Value v;
    v.kind_ = Kind::Text;
    // A null string becomes an empty one that is not null, unlike the null string asText gives for
    // Null.
    v.text_ = s.isNull() ? QString(QLatin1String("")) : s;
    return v;
}

Value Value::bytes(const QByteArray& b) {
    Value v;
    v.kind_ = Kind::Bytes;
    v.bytes_ = b.isNull() ? QByteArray("") : b;
    return v;
}

Value Value::bytes(const QByteArray& b, std::shared_ptr<const void> storage) {
    Value v = bytes(b);
    v.storage_ = std::move(storage);
    return v;
}

QByteArray Value::toBytes() const {
    // With storage_ set, bytes_ points into memory that storage_ keeps, so a real copy is made
    // that can outlive it.
    return storage_ ? QByteArray(bytes_.constData(), bytes_.size()) : bytes_;
}

QString Value::asText() const {
    switch (kind_) {
    case Kind::Null:
        return QString();
    case Kind::Boolean:
    case Kind::Integer:
        return QString::number(int_);
    case Kind::Real:
        // Fifteen significant digits hide rounding noise: 0.1 + 0.2 gives "0.3".
        return QString::number(real_, 'g', 15);
    case Kind::DateTime:
        return time_.toString(Qt::ISODate);
    case Kind::Text:
        return text_;
    case Kind::Bytes:
        return QString::fromLatin1(bytes_);
    }
    return QString();
}

bool Value::operator==(const Value& o) const {
    // Kinds are compared first, so integer(1) differs from boolean(true) although int_ is 1 in
    // both.
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Null:
        return true;
    case Kind::Boolean:
    case Kind::Integer:
        return int_ == o.int_;
    case Kind::Real:
        return real_ == o.real_;
    case Kind::DateTime:
        return time_ == o.time_;
    case Kind::Text:
        return text_ == o.text_;
    case Kind::Bytes:
        return bytes_ == o.bytes_;
    }
    return false;
}

} // namespace jet
