/*
 * Compares two key values for sorting and for searching sorted rows. Null is settled first, then
 * pairs of numbers of whatever numeric kind, then differing kinds, so the final switch only sees
 * two values of one kind.
 */
#include "row_order.h"

namespace dataset {

namespace {

bool isNumber(const jet::Value& v) {
    const auto k = v.kind();
    return k == jet::Value::Kind::Integer || k == jet::Value::Kind::Boolean ||
           k == jet::Value::Kind::Real;
}

double numberOf(const jet::Value& v) {
    return v.kind() == jet::Value::Kind::Real ? v.toReal() : double(v.toInteger());
}

} // namespace

bool keyLess(const jet::Value& a, const jet::Value& b) {
    // Two Nulls give false both ways and so count as equal, as a strict ordering needs.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b)) {
        // Whole numbers are compared as integers, since as doubles 9007199254740992 and
        // 9007199254740993 would be equal.
        if (a.kind() != jet::Value::Kind::Real && b.kind() != jet::Value::Kind::Real)
            return a.toInteger() < b.toInteger();
        return numberOf(a) < numberOf(b);
    }
    if (a.kind() != b.kind())
        return int(a.kind()) < int(b.kind());
    switch (a.kind()) {
    case jet::Value::Kind::Text: {
        const int c = a.toText().compare(b.toText(), Qt::CaseInsensitive);
        return c < 0;
    }
    case jet::Value::Kind::DateTime:
        return a.toDateTime() < b.toDateTime();
    case jet::Value::Kind::Bytes:
        return a.bytesInPlace() < b.bytesInPlace();
    default:
        return false;
    }
}

} // namespace dataset
