#pragma once

// The detector: what a question file is and which reader it is for, judged
// by its content alone, here and nowhere else.
//
// First the bytes (fileKind): text, or a document, package, picture or bank
// of another kind. A WordPackage (.docx, its main part word/document.xml) and
// a SheetPackage (.xlsx, xl/workbook.xml) have their readers, chosen before
// any text is decoded (packageFormat); the others are told to the teacher as
// no question file (not_a_question_file.h).
//
// Then, for text, the lines (detectFormat).

#include "reader_registry.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace authoring {

enum class FileKind {
    Text,           // none of the kinds below: read as text
    Empty,          // nothing but blanks (after a byte order mark)
    WordDocument,   // .doc, .wps: a compound file holding a WordDocument stream
    Workbook,       // .xls, .et: a compound file holding a Workbook (or Book) stream
    OfficeDocument, // any other compound file of Office or WPS
    WordPackage,    // .docx: a zip naming parts under word/
    SheetPackage,   // .xlsx: a zip naming parts under xl/
    SlidesPackage,  // .pptx: a zip naming parts under ppt/
    Zip,            // any other zip archive
    Pdf,
    Rtf,
    Bank,    // an Access (Jet or ACE) file: a question bank
    Picture, // PNG, JPEG or GIF
};

FileKind fileKind(const QByteArray& bytes);

// The reader of a package the bytes are, read as they are instead of as
// text: a .docx or .xlsx. None for text and for kinds without a reader.
std::optional<SourceFormat> packageFormat(const QByteArray& bytes);

// The text form, judged by the lines each form needs: "### X" question heads
// for ours, answer lines for Aiken, answer blocks "{=… ~…}" for GIFT; without
// any of these, numbered questions with options or an answer key make a paper
// pasted from Word, read as Aiken. None when no form stands out.
//
// A kind of text that says what it is in its first element or lines (a Moodle
// XML export's <quiz>, a sheet saved as CSV with its header row) is told
// before the text forms are counted.
std::optional<SourceFormat> detectFormat(const QStringList& lines);

} // namespace authoring
