#include "connection_string.h"

#include "dataset.h"

#include <QStringList>

namespace dataset {

namespace {

// The key of a "key=value" piece, lower-cased and trimmed; empty when the
// piece has no '='.
QString keyOf(const QString& piece) {
    const int eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    return piece.left(eq).trimmed().toLower();
}

QString valueOf(const QString& piece) {
    return piece.mid(piece.indexOf(QLatin1Char('=')) + 1);
}

} // namespace

ConnectionSettings parseConnectionString(const QString& text) {
    ConnectionSettings settings;
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (int i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.trimmed().isEmpty())
            continue;
        const QString key = keyOf(piece);
        if (key.isEmpty())
            throw DatabaseError("连接字符串的格式不正确。");
        if (key == QLatin1String("provider")) {
            settings.provider = valueOf(piece).trimmed();
        } else if (key == QLatin1String("data source")) {
            QString path = valueOf(piece);
            // A path may itself hold ';': take in the following pieces that
            // are not of the form key=value.
            while (i + 1 < pieces.size() && !pieces[i + 1].trimmed().isEmpty() &&
                   keyOf(pieces[i + 1]).isEmpty()) {
                ++i;
                path += QLatin1Char(';') + pieces[i];
            }
            settings.dataSource = path.trimmed();
        } else if (key == QLatin1String("mode")) {
            const QString mode = valueOf(piece).toLower();
            settings.readOnly =
                mode.contains(QLatin1String("read")) && !mode.contains(QLatin1String("write"));
        } else if (key == QLatin1String("jet oledb:database password")) {
            settings.password = valueOf(piece);
        }
    }
    return settings;
}

} // namespace dataset
