#pragma once

#include <QString>
#include <optional>

namespace dataset {

// What one of the program's fixed select texts reads.
struct SelectTarget {
    QString table;
    QString keyColumn; // rows come in ascending order of this column
};

// The target of one of the program's select texts; nothing for any other text.
std::optional<SelectTarget> targetOfSelect(const QString& text);

} // namespace dataset
