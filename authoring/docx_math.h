#pragma once

// A Word equation (m:oMath) as linear mathematics on one line: x² and xᵢ as
// raised and lowered runs, a fraction as a/b, a root as √, a sum or integral
// with its limits raised and lowered after its sign.

#include "docx_text.h"

namespace authoring {

class PartXml;

// At the start of m:oMath or m:oMathPara: reads it through its end and adds it to `out`.
void readDocxMath(PartXml& part, DocxText& out);

} // namespace authoring
