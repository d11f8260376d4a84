#pragma once

// Properties of a database object as the catalog keeps them in MSysObjects'
// LvProp column (Jet 4): "MR2\0", then chunks, each with its length (4,
// itself included) and type (2): a name chunk (0x0080) listing every
// property name (length (2), UTF-16LE name), and value chunks (0x0000 for the
// object itself, 0x0001 for one of a table's columns), each starting with its
// header length (4) and the name of what it describes (length (2), name; empty
// for the object itself), then one entry per property:
// entry length (2), DDL flag (1: set by the user in the designer, Access may
// not change it), type (1), name index (2), value length (2), value.

#include <QByteArray>
#include <QString>
#include <vector>

namespace jet::detail {

struct ObjectProperty {
    enum class Type : int { Long = 0x04, Text = 0x0a, Memo = 0x0c };
    QString name;
    Type type = Type::Long;
    bool ddl = false;
    qint32 number = 0; // Long
    QString text;      // Text, Memo
};

struct ColumnProperties {
    QString column;
    std::vector<ObjectProperty> properties;
};

// The object's own chunk is left out when it has no properties but columns do.
QByteArray encodeObjectProperties(const std::vector<ObjectProperty>& properties,
                                  const std::vector<ColumnProperties>& columns = {});

} // namespace jet::detail
