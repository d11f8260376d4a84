#pragma once

// The relationships part of a package part (word/_rels/document.xml.rels,
// xl/_rels/workbook.xml.rels): which other parts it names, by id.

#include "zip_package.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace authoring {

struct Relationship {
    QString type;   // the last word of its type: "worksheet", "image"
    QString target; // the part it names: "xl/worksheets/sheet1.xml"
};

// A relationship's target as a part name: relative to the folder of the part
// it belongs to ("media/image1.png" in "word" → "word/media/image1.png"), or
// from the package's root when it starts with '/'.
QString partName(const QString& folder, const QString& target);

// The relationships of the part `name` in `bytes` by id, their targets read as
// part names in `folder`; those leading outside the package are left out. Empty
// when `bytes` is, or with `problem` set when the part is refused.
QHash<QString, Relationship> readRelationships(const QByteArray& bytes, const QString& name,
                                               const QString& folder, OfficePackage package,
                                               QString& problem);

} // namespace authoring
