#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace jet {

// Type codes as stored in a Jet table definition.
enum class ColumnType : int {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,     // 16-bit
    LongInteger = 0x04, // 32-bit
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    OleObject = 0x0b,
    Memo = 0x0c,
    ReplicationId = 0x0f,
    Numeric = 0x10,
};

// One column value: Null, or a typed value. Null is kept apart from the
// empty text and from zero-length bytes.
class Value {
public:
    enum class Kind { Null, Boolean, Integer, Real, DateTime, Text, Bytes };

    Value() = default; // Null
    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value integer(qint64 i);
    static Value real(double d);
    static Value dateTime(const QDateTime& t);
    static Value text(const QString& s);
    static Value bytes(const QByteArray& b);
    // Bytes that lie in memory kept by `storage` (made with
    // QByteArray::fromRawData): the value and its copies keep it alive.
    static Value bytes(const QByteArray& b, std::shared_ptr<const void> storage);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    bool toBool() const { return int_ != 0; }
    qint64 toInteger() const { return int_; }
    double toReal() const { return real_; }
    QDateTime toDateTime() const { return time_; }
    QString toText() const { return text_; }
    // The bytes, the caller's to keep.
    QByteArray toBytes() const;
    // The bytes where they lie, without a copy (bytes read from a file lie in
    // memory the values of their table share): valid while this value lives.
    const QByteArray& bytesInPlace() const { return bytes_; }

    // The value as text: text exactly as stored, integers as decimal digits
    // with a leading minus sign, bytes as their Latin-1 reading. Null gives "".
    QString asText() const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Kind kind_ = Kind::Null;
    qint64 int_ = 0;
    double real_ = 0;
    QDateTime time_;
    QString text_;
    QByteArray bytes_;
    std::shared_ptr<const void> storage_;
};

} // namespace jet
