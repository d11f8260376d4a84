/*
 * Serialises the properties of a database object and its columns into one byte string of
 * length-prefixed chunks. Value entries refer to property names by index into a list shared by the
 * whole string. The value chunks are therefore built first, collecting names as they go, and the
 * name chunk is made last but placed ahead of them.
 */
#include "object_properties.h"

#include "byte_order.h"
#include "text_codec.h"

namespace jet::detail {

namespace {

// The terminating zero is part of the signature, hence the length of 4 where it is written.
constexpr char magic[] = "MR2";
constexpr quint32 nameChunkType = 0x0080;
constexpr quint32 objectValueChunkType = 0x0000;
constexpr quint32 columnValueChunkType = 0x0001;
constexpr int chunkHeaderSize = 6;
constexpr int propertyHeaderSize = 8;

// The stored length counts the 6-byte header too: a body of 10 bytes gives 16.
QByteArray chunk(quint32 type, const QByteArray& body) {
    QByteArray out(chunkHeaderSize, '\0');
    putLe32(out, 0, quint32(chunkHeaderSize + body.size()));
    putLe16(out, 4, type);
    return out + body;
}

// The prefix counts encoded bytes, not characters, and leaves out its own two bytes.
QByteArray lengthAndText(const QString& text) {
    QByteArray encoded;
    encodeJet4Text(text, encoded);
    QByteArray out(2, '\0');
    putLe16(out, 0, quint32(encoded.size()));
    return out + encoded;
}

// Text and Memo are encoded alike from `text`; Long ignores it and stores `number` as four
// little-endian bytes, so -1 becomes FF FF FF FF.
QByteArray valueOf(const ObjectProperty& property) {
    if (property.type != ObjectProperty::Type::Long) {
        QByteArray encoded;
        encodeJet4Text(property.text, encoded);
        return encoded;
    }
    QByteArray out(4, '\0');
    putLe32(out, 0, quint32(property.number));
    return out;
}

// The place of `name` in the name chunk, which lists each name once.
int nameIndex(std::vector<QString>& names, const QString& name) {
    // Indices start at 0 and stay fixed because names are only appended: with one name listed, a
    // new one gets 1.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i);
    names.push_back(name);
    return int(names.size()) - 1;
}

QByteArray valueChunk(quint32 type, const QString& described,
                      const std::vector<ObjectProperty>& properties, std::vector<QString>& names) {
    QByteArray values(4, '\0');
    values += lengthAndText(described);
    // Taken before any entry is appended, so it covers just this field and the name: 6 bytes plus
    // the encoded name.
    putLe32(values, 0, quint32(values.size()));
    for (const ObjectProperty& property : properties) {
        const QByteArray value = valueOf(property);
        QByteArray entry(propertyHeaderSize, '\0');
        // The entry length includes its 8-byte header, the value length at offset 6 does not: a
        // Long gives 12 and 4.
        putLe16(entry, 0, quint32(propertyHeaderSize + value.size()));
        entry[2] = char(property.ddl ? 1 : 0);
        entry[3] = char(int(property.type));
        putLe16(entry, 4, quint32(nameIndex(names, property.name)));
        putLe16(entry, 6, quint32(value.size()));
        values += entry + value;
    }
    return chunk(type, values);
}

} // namespace

QByteArray encodeObjectProperties(const std::vector<ObjectProperty>& properties,
                                  const std::vector<ColumnProperties>& columns) {
    std::vector<QString> names;
    QByteArray values;
    // With neither properties nor columns, an object chunk without entries is still written.
    if (!properties.empty() || columns.empty())
        values += valueChunk(objectValueChunkType, QString(), properties, names);
    for (const ColumnProperties& column : columns)
        values += valueChunk(columnValueChunkType, column.column, column.properties, names);
    // Complete only now: each valueChunk call above may have added names.
    QByteArray nameList;
    for (const QString& name : names)
        nameList += lengthAndText(name);
    return QByteArray(magic, 4) + chunk(nameChunkType, nameList) + values;
}

} // namespace jet::detail
