#pragma once

#include "command_line.h"

#include "authoring/source_render.h"

#include <QString>
#include <optional>

namespace bank {

// The value of --format, none when not given. Throws UsageError for an unknown name.
std::optional<authoring::SourceFormat> formatOption(const ParsedArguments& args);

// Renders a question source, says which form it was read as, prints its
// warnings and one line per problem. Throws ToolError when there was any problem.
authoring::RenderedSource renderReporting(const QString& sourcePath,
                                          std::optional<authoring::SourceFormat> format);

// When questions of the source were left out: the last line of a build, how
// many of how many became the bank; empty otherwise.
QString leftOutReport(const authoring::RenderedSource& rendered);

// Throws ToolError unless `dir` is missing or an empty folder.
void requireNewOrEmptyFolder(const QString& dir);

// Writes the pictures 0001.png ..., answers.csv (sn 1, 2, 3 ... in source
// order) and the proof pages into `dir`, which must be new or empty: all into
// a temporary folder beside it first, which then takes its place. Throws ToolError.
void writeRenderedFolder(const authoring::RenderedSource& rendered, const QString& dir);

} // namespace bank
