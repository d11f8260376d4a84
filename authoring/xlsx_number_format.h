#pragma once

// Numbers of a workbook as Excel shows them: a cell holds the number itself
// (0.5, 3.1400000000000001) and the index of a cell format naming its number
// format ("0.00", "0%", General). What the teacher saw in the cell is what
// goes on the picture.

#include "package_xml.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace authoring {

// `value` shown under the number format `code` ("General", "0.00", "#,##0",
// "0%", "0.00E+00", a date format, literal text in quotes). A format this
// does not know shows the number as General does.
QString shownNumber(double value, const QString& code);

class NumberFormats {
public:
    // The cell formats of xl/styles.xml; none (every number General) when empty.
    static NumberFormats read(const QByteArray& styles, QString& problem);

    // The number a cell of cell format `style` (its s attribute) holds, as shown.
    QString shown(const QString& value, int style) const;

private:
    QString codeOf(int style) const;

    std::vector<int> cellFormats_;   // the number format of each cell format
    QHash<int, QString> ownFormats_; // the workbook's own number formats by id
};

} // namespace authoring
