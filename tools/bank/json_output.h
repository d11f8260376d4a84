#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

namespace bank {

// A JSON object whose keys keep the order they were given in.
using OrderedObject = std::vector<std::pair<QString, QJsonValue>>;

// `indent` is the nesting depth of the object (4 blanks per level).
QByteArray toJson(const OrderedObject& object, int indent = 0);
QByteArray toJson(const std::vector<OrderedObject>& array);

} // namespace bank
