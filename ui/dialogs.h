#pragma once

#include <QString>
#include <functional>

namespace ui {

enum class BoxIcon { Information, Warning, Error };

struct MessageBoxRecord {
    BoxIcon icon;
    QString title;
    QString text; // as the program gave it: "\r" stands for a line break
};

// Shows a modal message box with one OK button, owned by the application.
// "\r" in the text breaks the line, so "\r\r" shows as an empty line.
void showMessageBox(BoxIcon icon, const QString& title, const QString& text);

// The application's standard error box for an error no handler caught:
// the error's own text, the application's title, the error icon.
void showStandardErrorBox(const QString& text);

// Title of the standard error box.
QString applicationTitle();

// The one button of every box, as Chinese Windows labels it.
QString okButtonText();

// Tests install a hook that sees every box instead of a window being shown.
// The standard error box reaches the hook with the application's title and
// the error icon. Pass an empty function to show real boxes again.
using MessageBoxHook = std::function<void(const MessageBoxRecord&)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace ui
