#pragma once

#include "answers_csv.h"

#include <QString>
#include <QStringList>

namespace bank {

// Today's date as yyyyMMdd: the version a bank gets unless one is given.
QString todaysVersion();

struct BuildRequest {
    QString sourceDir; // holds answers.csv and the pictures it names
    QString output;    // the bank file to make
    QString password;  // empty: none
    QString group = QStringLiteral("初级组");
    QString version = todaysVersion();
    bool force = false; // replace an existing file
};

struct BuildResult {
    int questions = 0;
    QStringList warnings; // answers "check" would refuse, each naming its line
    QString settingsFile; // data.ini written beside the bank, if any
};

// Checks everything first, then writes the bank to a temporary file in the
// target folder and renames it into place; on any failure nothing is left
// behind and an existing file is untouched. Throws ToolError.
BuildResult buildBank(const BuildRequest& request);

} // namespace bank
