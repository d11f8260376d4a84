#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace bank {

// What one command accepts.
struct CommandSyntax {
    // QList<QString>, not QStringList: a braced list assigns to it on Qt 5 too.
    QList<QString> valueOptions; // e.g. "--password-file", "-o"
    QList<QString> flags;        // e.g. "--json", "--force"
    int minPositional = 0;
    int maxPositional = 0;
};

struct ParsedArguments {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
    bool help = false; // --help or -h was given

    bool has(const QString& flag) const { return flags.contains(flag); }
    bool hasValue(const QString& option) const { return values.contains(option); }
    QString value(const QString& option) const { return values.value(option); }
};

// Parses the arguments after the command name. "--opt value" and
// "--opt=value" are both accepted; a lone "-" or a negative number counts as
// a positional argument; "--" ends the options. Throws UsageError.
ParsedArguments parseArguments(const QStringList& arguments, const CommandSyntax& syntax);

} // namespace bank
