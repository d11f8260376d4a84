/*
 * Splits a command's arguments into positional arguments, flags and option values, following the
 * command's CommandSyntax. A single pass classifies each argument, and the number of positional
 * arguments is checked after it. Anything the syntax does not allow ends in a UsageError.
 */
#include "command_line.h"

#include "tool_error.h"

namespace bank {

namespace {

bool looksLikeOption(const QString& arg) {
    // A bare "-" is too short to be an option. "--" does count as one here, which is how it
    // reaches its own check in parseArguments.
    if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-')))
        return false;
    return !arg.at(1).isDigit(); // "-5" is a number
}

} // namespace

ParsedArguments parseArguments(const QStringList& arguments, const CommandSyntax& syntax) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        if (optionsEnded || !looksLikeOption(arg)) {
            parsed.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Scanning goes on after a help request, so an unknown option later on still throws.
            parsed.help = true;
            continue;
        }
        QString name = arg;
        QString inlineValue;
        bool hasInlineValue = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        // Splits at the first '=', so "--opt=a=b" gives the value "a=b". The test eq > 2 demands a
        // name after the dashes, and "-o=x" is not split at all.
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
            hasInlineValue = true;
        }
        if (syntax.flags.contains(name)) {
            if (hasInlineValue)
                throw UsageError(QStringLiteral("选项 %1 不带参数。").arg(name));
            parsed.flags.insert(name);
        } else if (syntax.valueOptions.contains(name)) {
            if (parsed.values.contains(name))
                throw UsageError(QStringLiteral("选项 %1 只能给一次。").arg(name));
            if (hasInlineValue) {
                parsed.values.insert(name, inlineValue);
            } else {
                if (i + 1 >= arguments.size())
                    throw UsageError(QStringLiteral("选项 %1 后面缺少参数。").arg(name));
                // Takes the next argument whatever it looks like: "--password-file --json" makes
                // "--json" the value, not a flag.
                parsed.values.insert(name, arguments.at(++i));
            }
        } else {
            throw UsageError(QStringLiteral("不认识的选项 %1。").arg(name));
        }
    }
    // Returns before the counts are checked, so that --help works without the required arguments.
    if (parsed.help)
        return parsed;
    if (parsed.positional.size() < syntax.minPositional)
        throw UsageError(QStringLiteral("参数太少。"));
    if (parsed.positional.size() > syntax.maxPositional)
        throw UsageError(
            QStringLiteral("多余的参数 %1。").arg(parsed.positional.at(syntax.maxPositional)));
    return parsed;
}

} // namespace bank
