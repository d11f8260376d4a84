#pragma once

#include <QWidget>
#include <initializer_list>

// The window switches groups of controls in two passes, first their enabled
// state one by one, then their visibility one by one.
inline void EnableThenShow(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls)
        control->setEnabled(true);
    for (QWidget* control : controls)
        control->show();
}

inline void DisableThenHide(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls)
        control->setEnabled(false);
    for (QWidget* control : controls)
        control->hide();
}
