/*
 * Keeps one table that ties each source format to its name, its title and the function that reads
 * it. The lookups by format and by name and the list of names all walk this table, so a new format
 * needs only its row here to be found by them.
 */
#include "reader_registry.h"

#include "aiken_parser.h"
#include "chengxiu_parser.h"
#include "csv_reader.h"
#include "docx_reader.h"
#include "gift_parser.h"
#include "moodle_xml_reader.h"
#include "xlsx_reader.h"

#include <stdexcept>

namespace authoring {

// Built on the first call and never changed, so the references and pointers the lookups return
// stay valid. Docx and Xlsx have nullptr in the fourth place and their function in the fifth.
const std::vector<RegisteredReader>& registeredReaders() {
    // A paper pasted from Word is read under Aiken's line: the Aiken reader hands it to
    // the Word paste reader when its first question is numbered.
    static const std::vector<RegisteredReader> readers = {
        {SourceFormat::Chengxiu, QStringLiteral("chengxiu"), QStringLiteral("澄岫格式"),
         parseChengxiuSource},
        {SourceFormat::Aiken, QStringLiteral("aiken"), QStringLiteral("Aiken"), parseAikenSource},
        {SourceFormat::Gift, QStringLiteral("gift"), QStringLiteral("GIFT"), parseGiftSource},
        {SourceFormat::Docx, QStringLiteral("docx"), QStringLiteral("Word 文档（.docx）"), nullptr,
         parseDocxSource},
        {SourceFormat::Xlsx, QStringLiteral("xlsx"), QStringLiteral("Excel 表格（.xlsx）"), nullptr,
         parseXlsxSource},
        {SourceFormat::Csv, QStringLiteral("csv"), QStringLiteral("CSV 表格"), parseCsvSource},
        {SourceFormat::MoodleXml, QStringLiteral("moodle-xml"), QStringLiteral("Moodle XML"),
         parseMoodleXmlSource},
    };
    return readers;
}

const RegisteredReader& readerFor(SourceFormat format) {
    for (const RegisteredReader& reader : registeredReaders()) {
        if (reader.format == format)
            return reader;
    }
    // A missing row is a mistake in the program, not in the input, hence an exception; readerNamed
    // returns null for an unknown name.
    throw std::logic_error("a source format without its line in the reader registry");
}

const RegisteredReader* readerNamed(const QString& name) {
    // Only the input is lowered, so names in the table must be lower case: " DOCX " finds "docx".
    const QString wanted = name.trimmed().toLower();
    for (const RegisteredReader& reader : registeredReaders()) {
        if (reader.name == wanted)
            return &reader;
    }
    return nullptr;
}

QStringList readerNames() {
    QStringList names;
    for (const RegisteredReader& reader : registeredReaders())
        names << reader.name;
    return names;
}

} // namespace authoring
