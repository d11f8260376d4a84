// The practice start-number field: emptied on entry, a filter on typed
// characters, checks on leaving.
//
// Qt has no entry, exit and key-press events of a control's own; the window
// watches the field's focus and key events and maps them onto the handlers.
#include "handler_state.h"
#include "test_main.h"

#include "runtime/conversions.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr ushort Backspace = 8;
constexpr ushort Enter = 13;

void FieldBox(TForm_main& form, const QString& title, const QString& text) {
    ++handlerState(form).fieldBoxesShown;
    ui::showMessageBox(ui::BoxIcon::Error, title, text);
}

void NotAnIntegerBox(TForm_main& form) {
    FieldBox(form, QStringLiteral("错误提示"),
             QStringLiteral("输入的不是整数，\r\r输入错误，请重新输入!"));
}

// Putting the focus back is the program's doing, not the user entering the
// field, so the field keeps its text.
void PutFocusBack(TForm_main& form) {
    HandlerState& state = handlerState(form);
    const bool before = state.puttingFocusBack;
    state.puttingFocusBack = true;
    form.Edit_Complete->setFocus(Qt::OtherFocusReason);
    state.puttingFocusBack = before;
}

// Focus moves the user makes between the window's controls; the window
// losing or regaining the focus as a whole, or a popup menu, are not.
bool IsMoveBetweenControls(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::NoFocusReason;
}

// Keys that deliver a character to the field. Tab moves the focus and Delete
// edits; neither delivers one.
bool DeliversCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty())
        return false;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return true;
    }
}

} // namespace

void TForm_main::Edit_CompleteEnter() {
    Edit_Complete->clear();
}

bool TForm_main::Edit_CompleteKeyPress(QChar& key) {
    const ushort c = key.unicode();
    const bool accepted = (c >= '0' && c <= '9') || c == '.' || c == Backspace || c == Enter;
    if (!accepted) {
        key = QChar();
        FieldBox(*this, QStringLiteral("错误提示"),
                 QStringLiteral("输入的字符不是数字，\r\r请重新输入!"));
        PutFocusBack(*this);
        return false;
    }
    if (c == Enter) {
        if (rtl::strToInt(Edit_Complete->text())) {
            BitBtn_GoTo->setFocus(Qt::OtherFocusReason);
        } else {
            NotAnIntegerBox(*this);
            PutFocusBack(*this);
        }
    }
    return true;
}

void TForm_main::Edit_CompleteExit() {
    const QString title = QStringLiteral("提示");
    if (rtl::strToIntDef(rtl::trim(Edit_Complete->text()), 1) > 100000)
        FieldBox(*this, title, QStringLiteral("题号不能大于100000，\r\r请重新输入。"));
    if (rtl::strToIntDef(rtl::trim(Edit_Complete->text()), 1) <= 0)
        FieldBox(*this, title, QStringLiteral("题号不能小于或等于0，\r\r请重新输入。"));
    if (Edit_Complete->text().isEmpty())
        FieldBox(*this, title, QStringLiteral("题号不能为空，      \r\r请重新输入。"));
    if (!rtl::strToInt(Edit_Complete->text())) {
        NotAnIntegerBox(*this);
        PutFocusBack(*this);
    }
}

namespace {

// Runs the typed characters through the key filter; false when one of them
// was discarded (the whole event is then dropped).
bool FilterCharacters(TForm_main& form, const QString& text) {
    for (QChar c : text) {
        QChar key = c;
        bool taken = true;
        ui::runGuarded([&] { taken = form.Edit_CompleteKeyPress(key); });
        if (!taken)
            return false;
    }
    return true;
}

} // namespace

bool TForm_main::eventFilter(QObject* watched, QEvent* event) {
    HandlerState& state = handlerState(*this);

    if (event->type() == QEvent::MouseButtonPress && state.swallowPressOn &&
        watched == state.swallowPressOn.data()) {
        state.swallowPressOn->removeEventFilter(this);
        state.swallowPressOn = nullptr;
        return true;
    }
    if (watched != Edit_Complete)
        return TfmForm::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!state.puttingFocusBack && IsMoveBetweenControls(reason))
            ui::runGuarded([this] { Edit_CompleteEnter(); });
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* target = QApplication::focusWidget();
        // The program hiding or disabling the field is not the user leaving it.
        const bool fieldInUse = Edit_Complete->isVisible() && Edit_Complete->isEnabled();
        if (!IsMoveBetweenControls(reason) || !target || target == Edit_Complete ||
            target->window() != this || !fieldInUse)
            break;
        const int boxesBefore = state.fieldBoxesShown;
        ui::runGuarded([this] { Edit_CompleteExit(); });
        // A click that moved the focus and met a box is not also a click on
        // the control: the box answered it.
        if (reason == Qt::MouseFocusReason && state.fieldBoxesShown != boxesBefore) {
            state.swallowPressOn = target;
            target->installEventFilter(this);
            QTimer::singleShot(0, this, [this, &state] {
                if (state.swallowPressOn)
                    state.swallowPressOn->removeEventFilter(this);
                state.swallowPressOn = nullptr;
            });
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!DeliversCharacter(*key))
            break;
        if (!FilterCharacters(*this, key->text()))
            return true;
        if (key->text() == QString(QChar(Enter)))
            return true; // Enter has done its work; the field takes nothing
        break;
    }
    case QEvent::InputMethod: {
        // Text committed by an input method passes the same filter.
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->commitString().isEmpty() && !FilterCharacters(*this, input->commitString()))
            return true;
        break;
    }
    default:
        break;
    }
    return TfmForm::eventFilter(watched, event);
}
