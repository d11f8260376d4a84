#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TForm_main;

// What the practice, exam and start-number handlers remember about their
// window beyond the quiz state. It lives as a child of the window, so a new
// window starts with a fresh one.
class HandlerState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A practice or an exam has been started in this window; before that the
    // navigation, answer and hand-in buttons have nothing to act on.
    bool activityStarted = false;

    // CurrentNumber holds a practice position (set by a completed practice
    // start or go-to, dropped by an exam start); only such a number is stored
    // as the practice progress.
    bool practicePositionSet = false;

    // The program is putting the focus back on the start-number field; that
    // is not the user entering it.
    bool puttingFocusBack = false;

    // Boxes shown by the start-number field so far.
    int fieldBoxesShown = 0;

    // A leave-check box interrupted a mouse click on this control: the press
    // that caused the focus change is swallowed.
    QPointer<QWidget> swallowPressOn;
};

HandlerState& handlerState(TForm_main& form);
