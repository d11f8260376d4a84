#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// Our own source form:
//   ### B                 the answer; starts a question
//   stem lines            one or more
//   ~~~ / ~~~             program code between two fences (``` too)
//   图片：tree.png        a picture of the teacher's, relative to the source
//   A. ... D. ...         four options (several to a line when two blanks,
//                         a full-width blank or a tab part them)
// Lines starting with one "#" are comments.
ParsedSource parseChengxiuSource(const QStringList& lines);

} // namespace authoring
