/*
 * Adapts three Qt widgets for the window: a label that returns to the size of its text after each
 * text, font or size change, an edit field painting its own ground and border, and a non-default
 * button.
 */
#include "controls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

// QLabel::setText is not virtual, so a call through a QLabel pointer would skip the fit.
void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    fitToText();
}

QSize TLabel::textExtent() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

// A label keeps the size of its text: when the window is rescaled, its
// scaled bounds would otherwise cut off text drawn in the rounded font.
void TLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // fitToText resizes and so leads back here; the test ends that loop.
    if (size() != textExtent())
        fitToText();
}

void TLabel::fitToText() {
    resize(textExtent());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
}

void TEdit::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLineEdit opens its own on the same widget.
        QPainter background(this);
        background.fillRect(rect(), palette().brush(QPalette::Base));
    }
    QLineEdit::paintEvent(event);
    QPainter border(this);
    border.setPen(palette().color(QPalette::Shadow));
    border.setBrush(Qt::NoBrush);
    border.drawRect(rect().adjusted(0, 0, -1, -1));
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
}
