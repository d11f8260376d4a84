/*
 * Wraps QXmlStreamReader for the XML parts of an Office package. Callers loop on next() and test
 * the current token with the atStart and atEnd methods. The first refusal is stored and makes
 * next() return false from then on, so after the loop problem() tells a refused part from one read
 * to its end.
 */
#include "package_xml.h"

namespace authoring {

namespace {

bool utf8Or16(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return true;
    // Without a byte order mark the declaration names the encoding, or none is given.
    return !bytes.startsWith('\0') && (bytes.size() < 2 || bytes.at(1) != '\0');
}

} // namespace

PartXml::PartXml(const QByteArray& bytes, const QString& partName, OfficePackage package)
    : xml_(bytes), partName_(partName), package_(package) {
    if (!utf8Or16(bytes))
        refuse(QStringLiteral("不是 UTF-8 或 UTF-16 编码的 XML"));
}

void PartXml::refuse(const QString& why) {
    // The first reason stays; later ones do not replace it.
    if (problem_.isEmpty()) {
        const PackageWords words = packageWords(package_);
        problem_ = QStringLiteral("%1的 %2 读不了（%3），不像 %4 存的%1。")
                       .arg(words.noun, partName_, why, words.suites);
    }
}

bool PartXml::next() {
    if (!problem_.isEmpty())
        return false;
    const QXmlStreamReader::TokenType token = xml_.readNext();
    switch (token) {
    case QXmlStreamReader::StartDocument: {
        const QString encoding = xml_.documentEncoding().toString().toLower();
        // A part that declares no encoding passes. The prefix test also admits names such as
        // "utf-16le".
        if (!encoding.isEmpty() && encoding != QLatin1String("utf-8") &&
            !encoding.startsWith(QLatin1String("utf-16"))) {
            refuse(QStringLiteral("不是 UTF-8 或 UTF-16 编码的 XML"));
            return false;
        }
        return true;
    }
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
        refuse(QStringLiteral("声明了文档类型或实体"));
        return false;
    case QXmlStreamReader::StartElement:
        // Counted before the test, so kMaxDepth levels are allowed and the next one is refused.
        if (++depth_ > kMaxDepth) {
            refuse(QStringLiteral("嵌套超过 %1 层").arg(kMaxDepth));
            return false;
        }
        return true;
    case QXmlStreamReader::EndElement:
        --depth_;
        return true;
    case QXmlStreamReader::EndDocument:
        // A normal end returns false as well, but leaves the problem empty.
        return false;
    case QXmlStreamReader::Invalid:
        refuse(QStringLiteral("XML 有错：%1").arg(xml_.errorString()));
        return false;
    default:
        return true;
    }
}

bool PartXml::atStart(const char* qualifiedName) const {
    return xml_.tokenType() == QXmlStreamReader::StartElement &&
           xml_.qualifiedName() == QLatin1String(qualifiedName);
}

bool PartXml::atEnd(const char* qualifiedName) const {
    return xml_.tokenType() == QXmlStreamReader::EndElement &&
           xml_.qualifiedName() == QLatin1String(qualifiedName);
}

// Compares the name without its prefix, so it matches whichever prefix the part uses; atStart
// needs the prefix too.
bool PartXml::atStartOf(const char* localName) const {
    return xml_.tokenType() == QXmlStreamReader::StartElement &&
           xml_.name() == QLatin1String(localName);
}

bool PartXml::atEndOf(const char* localName) const {
    return xml_.tokenType() == QXmlStreamReader::EndElement &&
           xml_.name() == QLatin1String(localName);
}

QString PartXml::attribute(const char* qualifiedName) const {
    return xml_.attributes().value(QLatin1String(qualifiedName)).toString();
}

int PartXml::intAttribute(const char* qualifiedName, int otherwise) const {
    bool ok = false;
    const int value = attribute(qualifiedName).toInt(&ok);
    return ok ? value : otherwise;
}

// Call it at a start element. At depth 3 it reads on until the matching end brings the depth to 2,
// or until next() fails.
void PartXml::skipElement() {
    const int until = depth_ - 1;
    while (depth_ > until && next()) {
    }
}

// Stops like skipElement and joins the text of nested elements too. After a refusal it returns
// what was read so far.
QString PartXml::readText() {
    QString out;
    const int until = depth_ - 1;
    while (depth_ > until && next()) {
        if (xml_.isCharacters())
            out += xml_.text();
    }
    return out;
}

} // namespace authoring
