#pragma once

#include <QRegularExpression>

namespace authoring {

// The match of `expression` that starts exactly at `from` in `text`, or none.
// Qt 6 renamed the option that anchors a match at its offset.
inline QRegularExpressionMatch matchAt(const QRegularExpression& expression, const QString& text,
                                       int from) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto anchored = QRegularExpression::AnchorAtOffsetMatchOption;
#else
    const auto anchored = QRegularExpression::AnchoredMatchOption;
#endif
    return expression.match(text, from, QRegularExpression::NormalMatch, anchored);
}

} // namespace authoring
