/*
 * Finds the parts of a workbook and reads those that hold no cells. The root relationships name
 * the workbook part, whose own relationships lead to shared strings, styles and worksheets; the
 * sheets are listed in document order. Strings, shared or inline, go through readStringItem, so
 * they are joined and unescaped in the same way.
 */
#include "xlsx_workbook.h"

#include "package_relationships.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// Replaces each _xHHHH_ by the character with that code, in one pass over the original text.
// "_x005F_x000D_" therefore gives the plain text "_x000D_": the first escape becomes an underscore
// and the result is not read again.
QString unescaped(const QString& text) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

} // namespace

QString relationshipsPartOf(const QString& part) {
    const QString folder = part.section(QLatin1Char('/'), 0, -2);
    return partName(folder, QStringLiteral("_rels/") + part.section(QLatin1Char('/'), -1) +
                                QStringLiteral(".rels"));
}

QString workbookPart(const QByteArray& packageRelationships, QString& problem) {
    const QHash<QString, Relationship> relationships =
        readRelationships(packageRelationships, QStringLiteral("_rels/.rels"), QString(),
                          OfficePackage::Workbook, problem);
    // The hash has no fixed order, so this expects a single relationship of the type.
    for (const Relationship& r : relationships) {
        if (r.type == QLatin1String("officeDocument"))
            return r.target;
    }
    return QStringLiteral("xl/workbook.xml");
}

XlsxWorkbook readWorkbook(const QByteArray& workbook, const QString& workbookPart,
                          const QByteArray& relationships, QString& problem) {
    XlsxWorkbook out;
    const QString folder = workbookPart.section(QLatin1Char('/'), 0, -2);
    const QHash<QString, Relationship> targets = readRelationships(
        relationships, relationshipsPartOf(workbookPart), folder, OfficePackage::Workbook, problem);
    // Without the relationships no sheet can be matched to its part, so the problem is returned
    // before the workbook is read.
    if (!problem.isEmpty())
        return out;
    for (const Relationship& r : targets) {
        if (r.type == QLatin1String("sharedStrings"))
            out.sharedStringsPart = r.target;
        else if (r.type == QLatin1String("styles"))
            out.stylesPart = r.target;
    }
    PartXml part(workbook, workbookPart, OfficePackage::Workbook);
    while (part.next()) {
        if (!part.atStartOf("sheet"))
            continue;
        QString id;
        for (const QXmlStreamAttribute& attribute : part.xml().attributes()) {
            if (attribute.name() == QLatin1String("id")) // r:id, whatever its prefix
                id = attribute.value().toString();
        }
        const auto target = targets.constFind(id);
        if (target == targets.constEnd() || target->type != QLatin1String("worksheet"))
            continue; // a chart sheet or a dialog sheet: no cells
        // Excel's own menu does not list a veryHidden sheet, but both states count as hidden here.
        const QString state = part.attribute("state");
        out.sheets.push_back(
            {part.attribute("name"), target->target,
             state == QLatin1String("hidden") || state == QLatin1String("veryHidden")});
    }
    problem = part.problem();
    return out;
}

QStringList readSharedStrings(const QByteArray& bytes, const QString& partName, QString& problem) {
    QStringList out;
    PartXml part(bytes, partName, OfficePackage::Workbook);
    while (part.next()) {
        // Every si adds an entry, an empty one too: cells refer to strings by position, and
        // leaving one out would shift all after it.
        if (part.atStartOf("si"))
            out << readStringItem(part);
    }
    problem = part.problem();
    return out;
}

QString readStringItem(PartXml& part) {
    QString out;
    // The loop ends when the depth falls below that of the element the caller has just started,
    // which leaves the reader at its end.
    const int until = part.depth() - 1;
    while (part.depth() > until && part.next()) {
        // Phonetic guides hold t elements of their own, which would be joined into the text if
        // they were not skipped.
        if (part.atStartOf("rPh") || part.atStartOf("phoneticPr"))
            part.skipElement();
        else if (part.atStartOf("t"))
            out += part.readText();
    }
    // Carriage returns are removed after unescaping, since _x000D_ only becomes one there; the
    // line feed that follows it remains as the line break.
    return unescaped(out).remove(QLatin1Char('\r'));
}

} // namespace authoring
