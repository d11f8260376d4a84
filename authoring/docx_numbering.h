#pragma once

// Word's automatic numbering (word/numbering.xml): the label a numbered
// paragraph shows, "1." "1、" "(1)" "一、" "A．", counted in document order
// with each list's restarts.

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>

namespace authoring {

class DocxNumbering {
public:
    // Reads numbering.xml; an empty part numbers nothing. `problem` is set
    // when the part is refused.
    static DocxNumbering read(const QByteArray& part, QString& problem);

    // The label of the next paragraph of list `numId` at level `level`
    // (counting it), empty when the list is not defined or shows no label.
    QString next(int numId, int level);

    struct Level {
        int start = 1;
        QString format = QStringLiteral("decimal");
        QString text; // "%1." "（%1）"
    };

private:
    static constexpr int kLevels = 9;
    struct List {
        Level levels[kLevels];
    };
    std::map<int, List> abstract_; // by w:abstractNumId
    std::map<int, List> lists_;    // by w:numId, overrides applied
    struct Counter {
        bool started = false;
        int values[kLevels] = {};
    };
    std::map<int, Counter> counters_; // by w:numId
};

} // namespace authoring
