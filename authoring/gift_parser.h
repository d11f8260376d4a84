#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// GIFT, the text form of the Moodle question bank; single-answer multiple
// choice only:  ::title:: [html]stem {=right ~wrong ~wrong ~wrong}
// Questions are separated by blank lines; lines starting with // are
// comments; $CATEGORY: lines are skipped; feedback after # is ignored. Any
// other kind of question is a problem of the source.
ParsedSource parseGiftSource(const QStringList& lines);

} // namespace authoring
