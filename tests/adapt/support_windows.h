#pragma once

#include "Unit_ScreenDistinguish/ScreenDistinguish.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <functional>

// A label that takes the size of its text whenever its font changes, as the
// program's labels do.
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    AutoSizeLabel(const QString& text, QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;
};

// A small window designed for 1024 x 768: its layout function builds the
// controls, then the base class adapts it, then its creation handler runs.
class DesignedWindow : public TfmForm {
    Q_OBJECT
public:
    using Layout = std::function<void(DesignedWindow*)>;

    // The control named refusingControl, if any, refuses new bounds.
    explicit DesignedWindow(const Layout& layout, const QString& refusingControl = {});

    bool formCreateRan = false;
    bool adjustedInFormCreate = false;

    QWidget* control(const QString& name) const;

protected:
    void SetControlBounds(QWidget* control, const QRect& bounds) override;

private:
    void FormCreate();
    QString refusingControl_;
};

// The designed outer bounds of the test windows, as of the program's main window.
inline QRect designedWindowGeometry() {
    return QRect(-4, -4, 1032, 746);
}

// Adds a plain control given by its edges (right = left + width).
QWidget* addControl(QWidget* parent, const QString& name, int left, int top, int right, int bottom);

// A font of the given character height in pixels.
QFont pixelFont(int pixels, const QString& family = QStringLiteral("DejaVu Sans"));
