#pragma once

// The readers, one for each kind of question file, under the name --format
// takes and the title the tool shows. A new kind of file is a reader file of
// its own, its enumerator here and its line in reader_registry.cpp; the
// detector (format_detection.h) finds it by content.

#include "source_reader.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

enum class SourceFormat { Chengxiu, Aiken, Gift, Docx, Xlsx, Csv, MoodleXml };

struct RegisteredReader {
    SourceFormat format;
    QString name;                        // what --format takes: "chengxiu"
    QString title;                       // what the tool says it read the file as: "澄岫格式"
    TextReader read;                     // null for a reader of a package
    PackageReader readPackage = nullptr; // null for a reader of text
};

// Every reader, in the order they are offered to teachers.
const std::vector<RegisteredReader>& registeredReaders();

const RegisteredReader& readerFor(SourceFormat format);
// The reader a --format value names (blanks and case aside); null when none does.
const RegisteredReader* readerNamed(const QString& name);
// The names --format takes, in order.
QStringList readerNames();

} // namespace authoring
