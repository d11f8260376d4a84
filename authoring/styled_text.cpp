/*
 * Text without script runs goes through Qt's ordinary wrapped-text calls, while text with runs is
 * laid out line by line in a QTextLayout. Measuring and drawing choose the branch by the same test
 * and build the layout with the same helper, so a rectangle sized by the one suits the other. That
 * holds only while font, width, text and runs are the same in both calls.
 */
#include "styled_text.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <cmath>
#include <memory>

namespace authoring {

namespace {

// Lines placed as QPainter::drawText places wrapped text: `leading` between lines.
std::unique_ptr<QTextLayout> scriptedLayout(const QFont& font, int width, const QString& text,
                                            const ScriptRuns& scripts, QSizeF* size) {
    QString laidOut = text;
    // One character replaces one character, so each run's start and length still point at the same
    // text. QTextLayout breaks at a line separator, not at '\n'.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    QVector<QTextLayout::FormatRange> formats;
    for (const ScriptRun& run : scripts) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        range.format.setFont(font);
        range.format.setVerticalAlignment(run.kind == ScriptRun::Kind::Sub
                                              ? QTextCharFormat::AlignSubScript
                                              : QTextCharFormat::AlignSuperScript);
        formats << range;
    }
    layout->setFormats(formats);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    qreal widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width comes before the height is read, because it decides what the line holds.
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    *size = QSizeF(widest, qMax<qreal>(height, 0));
    return layout;
}

} // namespace

QSize wrappedTextSize(const QFont& font, int width, const QString& text,
                      const ScriptRuns& scripts) {
    if (scripts.empty())
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, width, 100000), kWrappedTextFlags, text)
            .size();
    QSizeF size;
    scriptedLayout(font, width, text, scripts, &size);
    // Rounded up, so that a fraction of a pixel is not cut from the text.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void drawWrappedText(QPainter& painter, const QRect& rect, const QString& text,
                     const ScriptRuns& scripts) {
    if (scripts.empty()) {
        painter.drawText(rect, kWrappedTextFlags, text);
        return;
    }
    QSizeF size;
    const std::unique_ptr<QTextLayout> layout =
        scriptedLayout(painter.font(), rect.width(), text, scripts, &size);
    // Only the rectangle's corner and width count here; its height does not limit the lines.
    layout->draw(&painter, rect.topLeft());
}

} // namespace authoring
