/*
 * Reads a relationships part through PartXml and indexes its entries by id, with targets turned
 * into part names that can be looked up in the package. Empty input returns before `problem` is
 * touched; otherwise `problem` takes the reader's final state.
 */
#include "package_relationships.h"

#include "package_xml.h"

#include <QDir>

namespace authoring {

QString partName(const QString& folder, const QString& target) {
    const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                         : folder.isEmpty()                  ? target
                                                             : folder + QLatin1Char('/') + target;
    QString clean = QDir::cleanPath(path);
    // cleanPath keeps leading "../" steps it cannot resolve. Folder "xl" with "../../a.xml" cleans
    // to "../a.xml" and ends as "a.xml", inside the package.
    while (clean.startsWith(QLatin1String("../")))
        clean.remove(0, 3);
    return clean;
}

QHash<QString, Relationship> readRelationships(const QByteArray& bytes, const QString& name,
                                               const QString& folder, OfficePackage package,
                                               QString& problem) {
    QHash<QString, Relationship> out;
    if (bytes.isEmpty())
        return out;
    PartXml part(bytes, name, package);
    while (part.next()) {
        if (!part.atStartOf("Relationship"))
            continue;
        if (part.attribute("TargetMode") == QLatin1String("External"))
            continue;
        // An Id that occurs twice keeps its later entry.
        out.insert(part.attribute("Id"), {part.attribute("Type").section(QLatin1Char('/'), -1),
                                          partName(folder, part.attribute("Target"))});
    }
    problem = part.problem();
    return out;
}

} // namespace authoring
