#pragma once

// Wrapped text with subscript and superscript runs, measured and drawn alike.

#include "question_model.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

namespace authoring {

constexpr int kWrappedTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The size of `text` wrapped at word boundaries within `width`; wider than
// `width` when a run without a place to break is. "\n" breaks a line.
QSize wrappedTextSize(const QFont& font, int width, const QString& text,
                      const ScriptRuns& scripts = {});

// Draws the text as wrappedTextSize() measured it, in the painter's font and pen.
void drawWrappedText(QPainter& painter, const QRect& rect, const QString& text,
                     const ScriptRuns& scripts = {});

} // namespace authoring
