/*
 * Translates a fixed select text into the table and key column it stands for. It compares whole
 * strings, case included, and parses nothing, so a text that differs in one character yields no
 * target.
 */
#include "select_texts.h"

#include "dataset.h"

namespace dataset {

// The two blanks before "order by" are part of the text; with a single blank it would not match.
const char* const kQuestionSelect = "select * from pictures1  order by sn ASC";
const char* const kVersionSelect = "select * from VersionInfo  order by VerID ASC";
const char* const kProgressSelect = "select * from UserInfo  order by userid ASC";

std::optional<SelectTarget> targetOfSelect(const QString& text) {
    // Exactly the texts above: nothing else is ever read as a command.
    if (text == QLatin1String(kQuestionSelect))
        return SelectTarget{QStringLiteral("pictures1"), QStringLiteral("sn")};
    if (text == QLatin1String(kVersionSelect))
        return SelectTarget{QStringLiteral("VersionInfo"), QStringLiteral("VerID")};
    if (text == QLatin1String(kProgressSelect))
        return SelectTarget{QStringLiteral("UserInfo"), QStringLiteral("userid")};
    return std::nullopt;
}

} // namespace dataset
