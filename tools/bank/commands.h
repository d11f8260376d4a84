#pragma once

#include "command_line.h"

#include <QString>
#include <functional>

namespace bank {

struct Command {
    QString name;
    CommandSyntax syntax;
    QString usage;                                  // one line: "chengxiu-bank info BANK [--json]"
    QString help;                                   // the rest of --help
    std::function<int(const ParsedArguments&)> run; // returns the exit code; may throw
};

Command infoCommand();
Command listCommand();
Command exportCommand();
Command buildCommand();
Command progressCommand();
Command checkCommand();
Command renderCommand();
Command parseCommand();

// Text shared by the help of every command that opens a bank.
QString passwordHelp();
// Text on the question source forms, shared by render and build.
QString sourceFormatHelp();

} // namespace bank
