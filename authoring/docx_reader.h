#pragma once

// The reader of Word documents (.docx, from Word 2007 on and WPS): the
// paragraphs of word/document.xml, numbered as the document numbers them,
// handed as lines to the text reader their form calls for (the Word paste
// reader for a numbered paper), so every rule of a question's lines has one
// home. Besides the lines it keeps raised and lowered characters, code
// paragraphs as code, and the picture inside a question. A question's place
// is its paragraph (a table's row) in the document.

#include "question_model.h"

#include <QByteArray>

namespace authoring {

ParsedSource parseDocxSource(const QByteArray& bytes);

} // namespace authoring
