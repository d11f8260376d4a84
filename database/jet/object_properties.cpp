#include "object_properties.h"

#include "byte_order.h"
#include "text_codec.h"

namespace jet::detail {

namespace {

constexpr char magic[] = "MR2";
constexpr quint32 nameChunkType = 0x0080;
constexpr quint32 objectValueChunkType = 0x0000;
constexpr int chunkHeaderSize = 6;
constexpr int valueBlockHeaderSize = 6; // its own length (4), empty object name (2)
constexpr int propertyHeaderSize = 8;

QByteArray chunk(quint32 type, const QByteArray& body) {
    QByteArray out(chunkHeaderSize, '\0');
    putLe32(out, 0, quint32(chunkHeaderSize + body.size()));
    putLe16(out, 4, type);
    return out + body;
}

QByteArray lengthAndText(const QString& text) {
    QByteArray encoded;
    encodeJet4Text(text, encoded);
    QByteArray out(2, '\0');
    putLe16(out, 0, quint32(encoded.size()));
    return out + encoded;
}

QByteArray valueOf(const ObjectProperty& property) {
    if (property.type == ObjectProperty::Type::Text) {
        QByteArray encoded;
        encodeJet4Text(property.text, encoded);
        return encoded;
    }
    QByteArray out(4, '\0');
    putLe32(out, 0, quint32(property.number));
    return out;
}

} // namespace

QByteArray encodeObjectProperties(const std::vector<ObjectProperty>& properties) {
    QByteArray names;
    QByteArray values(valueBlockHeaderSize, '\0');
    putLe32(values, 0, valueBlockHeaderSize);
    for (size_t i = 0; i < properties.size(); ++i) {
        const ObjectProperty& property = properties[i];
        names += lengthAndText(property.name);
        const QByteArray value = valueOf(property);
        QByteArray entry(propertyHeaderSize, '\0');
        putLe16(entry, 0, quint32(propertyHeaderSize + value.size()));
        entry[2] = char(property.ddl ? 1 : 0);
        entry[3] = char(int(property.type));
        putLe16(entry, 4, quint32(i));
        putLe16(entry, 6, quint32(value.size()));
        values += entry + value;
    }
    return QByteArray(magic, 4) + chunk(nameChunkType, names) + chunk(objectValueChunkType, values);
}

} // namespace jet::detail
