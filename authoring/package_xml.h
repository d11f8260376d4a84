#pragma once

// A part of a package read as XML with QXmlStreamReader, refused when it is
// not what an office suite writes: not UTF-8 or UTF-16, declaring a document
// type (entities), nested deeper than kMaxDepth, or not well formed.

#include "zip_package.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace authoring {

class PartXml {
public:
    PartXml(const QByteArray& bytes, const QString& partName,
            OfficePackage package = OfficePackage::Document);

    // The next token, as QXmlStreamReader::readNext; false at the end of the
    // part or at the first thing refused (problem() then says what).
    bool next();
    QXmlStreamReader& xml() { return xml_; }
    int depth() const { return depth_; }
    bool atStart(const char* qualifiedName) const;
    bool atEnd(const char* qualifiedName) const;
    // The same by local name, whatever prefix the writer gave the namespace.
    bool atStartOf(const char* localName) const;
    bool atEndOf(const char* localName) const;
    // An attribute of the element just started, by qualified name; empty when it has none.
    QString attribute(const char* qualifiedName) const;
    // The same as a number; `otherwise` when it is missing or not a number.
    int intAttribute(const char* qualifiedName, int otherwise) const;
    // Skips the rest of the element just started.
    void skipElement();
    // The text inside the element just started, read through its end.
    QString readText();
    // Empty when the part was read through (or has not failed yet).
    const QString& problem() const { return problem_; }

    static constexpr int kMaxDepth = 256;

private:
    void refuse(const QString& why);

    QXmlStreamReader xml_;
    QString partName_;
    OfficePackage package_;
    QString problem_;
    int depth_ = 0;
};

} // namespace authoring
