/*
 * Shows modal message boxes, or hands them to an installed hook in place of a window. The standard
 * error box takes the same path with a fixed title and icon. While a box is open, an
 * application-wide event filter drops repeated key presses aimed at it.
 */
#include "dialogs.h"
#include "key_repeats.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace ui {

namespace {
MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}

QMessageBox::Icon toQt(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
// A key held down when a box opens goes on repeating into the box; only a
// fresh press answers it.
class KeyRepeatGuard : public QObject {
public:
    // Installed on the application because key presses go to the focused child, such as the
    // button, not to the box.
    explicit KeyRepeatGuard(const QWidget& box) : box_(box) { qApp->installEventFilter(this); }
    ~KeyRepeatGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !isKeyRepeat(static_cast<QKeyEvent&>(*event)))
            return false;
        // Null for a watched object that is not a widget; its event passes on.
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == &box_;
    }

private:
    const QWidget& box_;
};

} // namespace

void setMessageBoxHook(MessageBoxHook h) {
    hook() = std::move(h);
}

QString okButtonText() {
    return QStringLiteral("确定");
}

QString applicationTitle() {
    return QStringLiteral("澄岫");
}

void showMessageBox(BoxIcon icon, const QString& title, const QString& text) {
    if (hook()) {
        hook()({icon, title, text});
        return;
    }
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(toQt(icon), title, shown, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(okButtonText());
    // Keeps an error text containing tags from being shown as rich text.
    box.setTextFormat(Qt::PlainText);
    // Declared after the box, so it is destroyed first and box_ stays valid.
    const KeyRepeatGuard repeats(box);
    box.exec();
}

void showStandardErrorBox(const QString& text) {
    showMessageBox(BoxIcon::Error, applicationTitle(), text);
}

} // namespace ui
