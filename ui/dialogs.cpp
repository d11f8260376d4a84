#include "dialogs.h"

#include <QApplication>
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
} // namespace

void setMessageBoxHook(MessageBoxHook h) {
    hook() = std::move(h);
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
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showStandardErrorBox(const QString& text) {
    showMessageBox(BoxIcon::Error, applicationTitle(), text);
}

} // namespace ui
