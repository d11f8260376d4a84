/*
 * Builds indented JSON text by hand so that members come out in the order of the vector, while
 * QJsonDocument escapes the single keys and values.
 */
#include "json_output.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bank {

namespace {

QByteArray scalar(const QJsonValue& value) {
    // A one-element array gives Qt's own escaping of the value.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the brackets: the value a gives ["a"], 5 bytes, and mid(1, 3) leaves "a" with its
    // quotes.
    return text.mid(1, text.size() - 2);
}

} // namespace

QByteArray toJson(const OrderedObject& object, int indent) {
    // The opening brace gets no indent, as the caller has already placed it; at depth 1 members
    // get 8 blanks and the closing brace 4.
    const QByteArray outer(indent * 4, ' ');
    const QByteArray inner((indent + 1) * 4, ' ');
    QByteArray out = "{\n";
    for (size_t i = 0; i < object.size(); ++i) {
        out += inner + scalar(object[i].first) + ": " + scalar(object[i].second);
        out += i + 1 < object.size() ? ",\n" : "\n";
    }
    return out + outer + "}";
}

QByteArray toJson(const std::vector<OrderedObject>& array) {
    if (array.empty())
        return "[]\n";
    QByteArray out = "[\n";
    for (size_t i = 0; i < array.size(); ++i) {
        out += "    " + toJson(array[i], 1);
        out += i + 1 < array.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

} // namespace bank
