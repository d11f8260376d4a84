#pragma once

#include "answers_csv.h"

#include <QString>

namespace bank {

struct BuildRequest {
    QString sourceDir; // holds answers.csv and the pictures it names
    QString output;    // the bank file to make
    QString password;  // empty: none
    QString group;
    QString version;
    bool force = false; // replace an existing file
};

// Checks everything first, then writes the bank to a temporary file in the
// target folder and renames it into place; on any failure nothing is left
// behind and an existing file is untouched. Returns the number of questions.
// Throws ToolError.
int buildBank(const BuildRequest& request);

} // namespace bank
