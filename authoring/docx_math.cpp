/*
 * Flattens an equation's tree into one line of text, from the inside out. readElement and
 * readChildren call each other: the children are turned into text first and kept by name, then the
 * element's own name decides in what order they are put together and with which signs between
 * them. An element without a case of its own gives its children as written, so unfamiliar
 * structures still yield their text.
 */
#include "docx_math.h"

#include "package_xml.h"

#include <map>

namespace authoring {

namespace {

// With a script kind the whole of `from` takes that one kind, replacing the scripts inside it;
// without one its own runs are kept.
void appendAs(DocxText& to, const DocxText& from, std::optional<ScriptRun::Kind> as) {
    if (as) {
        to.append(from.text, as);
        return;
    }
    to.append(from);
}

// A fraction's or root's part: in parentheses unless it is one number or letter.
DocxText grouped(const DocxText& part) {
    // "12" and "x" stay as they are, "a+b" becomes "(a+b)". The brackets keep a fraction such as
    // (a+b)/2 from reading as a+b/2.
    const QString t = part.text.trimmed();
    bool single = t.size() <= 1;
    if (!single) {
        bool ok = false;
        t.toDouble(&ok);
        single = ok;
    }
    if (single || (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))))
        return part;
    DocxText out;
    out.append(QStringLiteral("("));
    appendAs(out, part, std::nullopt);
    out.append(QStringLiteral(")"));
    return out;
}

struct MathElement {
    std::map<QString, DocxText> parts;     // the children by name: m:e, m:sup, m:num …
    std::map<QString, QString> properties; // m:chr, m:begChr, m:endChr of its m:…Pr
    DocxText inOrder;                      // all its children as written
};

// Declared ahead because it and readChildren call each other.
DocxText readElement(PartXml& part);

// The rest of the element just started: its children read, its properties noted.
MathElement readChildren(PartXml& part) {
    MathElement out;
    QXmlStreamReader& xml = part.xml();
    const int depth = part.depth();
    while (part.next() && part.depth() >= depth) {
        if (xml.tokenType() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.qualifiedName().toString();
        // Property elements are read to their end here and give no text. Their values are kept by
        // element name alone, whatever the nesting, and a later one of the same name wins.
        if (name.endsWith(QLatin1String("Pr"))) {
            const int propertiesDepth = part.depth();
            while (part.next() && part.depth() >= propertiesDepth) {
                if (xml.tokenType() == QXmlStreamReader::StartElement &&
                    xml.attributes().hasAttribute(QLatin1String("m:val")))
                    out.properties[xml.qualifiedName().toString()] =
                        xml.attributes().value(QLatin1String("m:val")).toString();
            }
            continue;
        }
        const DocxText child = readElement(part);
        appendAs(out.inOrder, child, std::nullopt);
        DocxText& into = out.parts[name];
        // A bracket may hold several m:e: x and y become "x,y", and the m:d case then makes
        // "(x,y)". inOrder gets no commas.
        if (!into.text.isEmpty() && name == QLatin1String("m:e"))
            into.append(QStringLiteral(","));
        appendAs(into, child, std::nullopt);
    }
    return out;
}

// A property that is present but empty counts as given: an empty m:endChr closes a "{" with
// nothing instead of the default ")".
QString property(const MathElement& e, const char* name, const QString& otherwise) {
    const auto it = e.properties.find(QLatin1String(name));
    return it == e.properties.end() ? otherwise : it->second;
}

DocxText readElement(PartXml& part) {
    const QString name = part.xml().qualifiedName().toString();
    DocxText out;
    if (name == QLatin1String("m:t") || name == QLatin1String("w:t")) {
        out.append(part.readText());
        return out;
    }
    if (name == QLatin1String("w:rPr") || name == QLatin1String("m:ctrlPr")) {
        part.skipElement();
        return out;
    }
    // Looking up a part that isn't there creates an empty one, so a missing limit or degree prints
    // nothing. `base` stays valid through those lookups, since a std::map doesn't move its entries
    // when it grows.
    MathElement e = readChildren(part);
    DocxText& base = e.parts[QStringLiteral("m:e")];
    // The scripts follow their base, except in m:sPre, where they stand before it.
    if (name == QLatin1String("m:sSup") || name == QLatin1String("m:sSub") ||
        name == QLatin1String("m:sSubSup") || name == QLatin1String("m:sPre")) {
        if (name != QLatin1String("m:sPre"))
            appendAs(out, base, std::nullopt);
        appendAs(out, e.parts[QStringLiteral("m:sub")], ScriptRun::Kind::Sub);
        appendAs(out, e.parts[QStringLiteral("m:sup")], ScriptRun::Kind::Super);
        if (name == QLatin1String("m:sPre"))
            appendAs(out, base, std::nullopt);
    } else if (name == QLatin1String("m:f")) {
        appendAs(out, grouped(e.parts[QStringLiteral("m:num")]), std::nullopt);
        out.append(QStringLiteral("/"));
        appendAs(out, grouped(e.parts[QStringLiteral("m:den")]), std::nullopt);
    } else if (name == QLatin1String("m:rad")) {
        // A cube root of x becomes a raised 3, then √x; a square root has an empty degree.
        appendAs(out, e.parts[QStringLiteral("m:deg")], ScriptRun::Kind::Super);
        out.append(QStringLiteral("√"));
        appendAs(out, grouped(base), std::nullopt);
    } else if (name == QLatin1String("m:nary")) {
        // A sign that isn't named is the integral; a sum names its own in m:chr.
        out.append(property(e, "m:chr", QStringLiteral("∫")));
        appendAs(out, e.parts[QStringLiteral("m:sub")], ScriptRun::Kind::Sub);
        appendAs(out, e.parts[QStringLiteral("m:sup")], ScriptRun::Kind::Super);
        appendAs(out, base, std::nullopt);
    } else if (name == QLatin1String("m:d")) {
        out.append(property(e, "m:begChr", QStringLiteral("(")));
        appendAs(out, base, std::nullopt);
        out.append(property(e, "m:endChr", QStringLiteral(")")));
    } else if (name == QLatin1String("m:func")) {
        appendAs(out, e.parts[QStringLiteral("m:fName")], std::nullopt);
        out.append(QStringLiteral(" "));
        appendAs(out, base, std::nullopt);
    } else {
        // m:r, m:oMath, m:e, m:acc, m:bar, m:limLow …: what they hold, in order.
        appendAs(out, e.inOrder, std::nullopt);
    }
    return out;
}

} // namespace

void readDocxMath(PartXml& part, DocxText& out) {
    appendAs(out, readElement(part), std::nullopt);
}

} // namespace authoring
