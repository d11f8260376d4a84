#pragma once

// A picture an export names (GIFT's <img src="@@PLUGINFILE@@/tree.png">) is a
// file beside the question file, which Moodle did not write: a question whose
// picture is not there is left out with a warning that says how to mend it,
// and the rest are kept.

#include "question_model.h"

#include <QString>

namespace authoring {

// Leaves out the questions of `parsed` whose exported picture is not in the
// folder `baseDir`, numbering the rest again; each left out is a warning.
void leaveOutMissingExportPictures(ParsedSource& parsed, const QString& baseDir);

} // namespace authoring
