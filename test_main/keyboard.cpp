#include "keyboard.h"

#include "test_main.h"

#include "ui/key_repeats.h"
#include "ui/painting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Watches the window and its buttons: a key pressed on a button reaches
// the button first, a key the focused control does not use goes on to the
// window.
class MainWindowKeys : public QObject {
public:
    explicit MainWindowKeys(TForm_main& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* buttonFor(const QKeyEvent& key, QObject* watched) const;

    TForm_main& form_;
};

// Keys that click the focused button. The button itself would click on
// Space only when the key comes up, and there a repeat's release cannot be
// told from the last one.
bool ClicksFocusedButton(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
}

// Ctrl, Alt and Meta make another key of it; Shift and the keypad do not.
bool HasCommandModifier(const QKeyEvent& key) {
    return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The edit fields keep every key they receive, also those they do not use.
bool FocusInEditField() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
}

bool IsUsable(const QPushButton* button) {
    return button && button->isVisible() && button->isEnabled();
}

QPushButton* MainWindowKeys::buttonFor(const QKeyEvent& key, QObject* watched) const {
    if (ClicksFocusedButton(key))
        return qobject_cast<QPushButton*>(watched);
    switch (key.key()) {
    case Qt::Key_A:
        return form_.BitBtn8;
    case Qt::Key_B:
        return form_.BitBtn9;
    case Qt::Key_C:
        return form_.BitBtn10;
    case Qt::Key_D:
        return form_.BitBtn11;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        return form_.BitBtn5;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        return form_.BitBtn6;
    default:
        return nullptr;
    }
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (HasCommandModifier(key) || FocusInEditField())
        return false;
    QPushButton* button = buttonFor(key, watched);
    if (!IsUsable(button))
        return false;
    // While a handler or its box runs, a held key's repeats wait in the
    // queue; acting on them would run ahead of what the window shows.
    if (ui::isKeyRepeat(key))
        return true;
    button->click();
    ui::paintPendingNow(&form_);
    return true;
}

} // namespace

void InstallKeyboard(TForm_main& form) {
    ui::watchKeyRepeats();
    auto* keys = new MainWindowKeys(form);
    form.installEventFilter(keys);
    for (QPushButton* button : form.findChildren<QPushButton*>())
        button->installEventFilter(keys);
}
