#include "index_key.h"

#include "byte_order.h"
#include "error.h"
#include "integer_columns.h"

#include "index_page_format.h"

#include <array>

namespace jet::detail {

namespace {

using namespace indexformat;

// General sort codes of the characters from ' ' (0x20) to '~' (0x7e): one
// byte, or 0x2b and a second byte; 0 for the characters (' and -) whose keys
// take a part this does not write. Letters have the same code in either case.
constexpr std::array<quint16, 95> generalSortCodes = {
    0x07,   0x09, 0x0a, 0x0c,   0x0e,   0x10,   0x12,   0,      // space ! " # $ % & '
    0x14,   0x16, 0x18, 0x2c,   0x1a,   0,      0x1c,   0x1e,   // ( ) * + , - . /
    0x36,   0x38, 0x3a, 0x3c,   0x3e,   0x40,   0x42,   0x44,   // 0 - 7
    0x46,   0x48, 0x20, 0x22,   0x2e,   0x30,   0x32,   0x24,   // 8 9 : ; < = > ?
    0x26,   0x4a, 0x4c, 0x4d,   0x4f,   0x51,   0x53,   0x55,   // @ A - G
    0x57,   0x59, 0x5b, 0x5c,   0x5e,   0x60,   0x62,   0x64,   // H - O
    0x66,   0x68, 0x69, 0x6b,   0x6d,   0x6f,   0x71,   0x73,   // P - W
    0x75,   0x76, 0x78, 0x27,   0x29,   0x2a,   0x2b02, 0x2b03, // X Y Z [ \ ] ^ _
    0x2b07, 0x4a, 0x4c, 0x4d,   0x4f,   0x51,   0x53,   0x55,   // ` a - g
    0x57,   0x59, 0x5b, 0x5c,   0x5e,   0x60,   0x62,   0x64,   // h - o
    0x66,   0x68, 0x69, 0x6b,   0x6d,   0x6f,   0x71,   0x73,   // p - w
    0x75,   0x76, 0x78, 0x2b09, 0x2b0b, 0x2b0d, 0x2b0f,         // x y z { | } ~
};

quint16 sortCode(QChar ch) {
    const ushort u = ch.unicode();
    if (u < 0x20 || u > 0x7e)
        return 0;
    return generalSortCodes[u - 0x20];
}

// A signed integer of `bytes` bytes, big-endian with the sign bit flipped so
// that the bytes compare as the numbers do.
QByteArray signedKey(qint64 value, int bytes) {
    QByteArray key(1, ascendingValueFlag);
    appendBe(key, quint64(value) ^ (quint64(1) << (8 * bytes - 1)), bytes);
    return key;
}

} // namespace

bool hasGeneralSortCodes(const QString& text) {
    for (QChar ch : text)
        if (sortCode(ch) == 0)
            return false;
    return true;
}

namespace {

std::optional<QByteArray> ascendingKey(ColumnType type, const Value& value) {
    if (value.isNull())
        return QByteArray(1, ascendingNullFlag);
    switch (type) {
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::LongInteger:
        if (value.kind() != Value::Kind::Integer || !fitsIntegerColumn(type, value.toInteger()))
            return std::nullopt;
        if (type == ColumnType::Byte) // unsigned: the byte as it is
            return QByteArray(1, ascendingValueFlag).append(char(value.toInteger()));
        return signedKey(value.toInteger(), integerColumnWidth(type));
    case ColumnType::Text: {
        if (value.kind() != Value::Kind::Text || !hasGeneralSortCodes(value.toText()))
            return std::nullopt;
        QByteArray key(1, ascendingValueFlag);
        for (QChar ch : value.toText()) {
            const quint16 code = sortCode(ch);
            if (code > 0xff)
                key.append(char(code >> 8));
            key.append(char(code & 0xff));
        }
        key.append(endOfText).append(endOfExtraText);
        return key;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> columnKey(ColumnType type, const Value& value, bool ascending) {
    std::optional<QByteArray> key = ascendingKey(type, value);
    if (!key || ascending)
        return key;
    if (value.isNull())
        return QByteArray(1, descendingNullFlag);
    QByteArray inverted(1, descendingValueFlag);
    for (int i = 1; i < key->size(); ++i)
        inverted.append(char(~quint8(key->at(i))));
    if (type == ColumnType::Text)
        inverted.append(endOfExtraText);
    return inverted;
}

std::optional<qint32> integerFromKey(const QByteArray& key, int at, int width, bool ascending) {
    if (at >= key.size())
        throw Error(Error::Kind::Format, "数据库文件已损坏：索引项不符合格式。");
    const char flag = key[at];
    if (flag == (ascending ? ascendingNullFlag : descendingNullFlag))
        return std::nullopt;
    if (flag != (ascending ? ascendingValueFlag : descendingValueFlag) ||
        at + 1 + width > key.size())
        throw Error(Error::Kind::Format, "数据库文件已损坏：索引项不符合格式。");
    quint32 bits = 0;
    for (int i = 0; i < width; ++i) {
        const quint8 byte = quint8(key[at + 1 + i]);
        bits = bits << 8 | (ascending ? byte : quint8(~byte));
    }
    if (width > 1) {
        bits ^= 1u << (8 * width - 1);
        if (width == 2)
            return qint32(qint16(bits));
        return qint32(bits);
    }
    return qint32(bits);
}

} // namespace jet::detail
