/*
 * Builds a window from a layout callback, lets one named control refuse new bounds by throwing,
 * and records the state FormCreate finds after Create.
 */
#include "support_windows.h"

#include <QEvent>
#include <stdexcept>

AutoSizeLabel::AutoSizeLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    adjustSize();
}

void AutoSizeLabel::changeEvent(QEvent* event) {
    // The base class handles the change first, so the label is measured with its new font.
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

DesignedWindow::DesignedWindow(const Layout& layout, const QString& refusingControl)
    : refusingControl_(refusingControl) {
    SetDesignedBounds(designedWindowGeometry());
    setFont(pixelFont(11));
    layout(this);
    Create();
    FormCreate();
}

QWidget* DesignedWindow::control(const QString& name) const {
    return findChild<QWidget*>(name);
}

void DesignedWindow::SetControlBounds(QWidget* control, const QRect& bounds) {
    // Without the empty check, unnamed controls would match an empty refusingControl_ and throw.
    if (!refusingControl_.isEmpty() && control->objectName() == refusingControl_)
        throw std::runtime_error("控件拒绝了新的位置。");
    TfmForm::SetControlBounds(control, bounds);
}

void DesignedWindow::FormCreate() {
    formCreateRan = true;
    adjustedInFormCreate = Adjusted;
}

QWidget* addControl(QWidget* parent, const QString& name, int left, int top, int right,
                    int bottom) {
    auto* control = new QWidget(parent);
    control->setObjectName(name);
    // Right and bottom are exclusive edges: left 10 and right 110 give a width of 100.
    control->setGeometry(left, top, right - left, bottom - top);
    return control;
}

QFont pixelFont(int pixels, const QString& family) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}
