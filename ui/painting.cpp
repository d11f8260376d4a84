#include "painting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

void paintPendingNow(QWidget* window) {
    if (!window)
        return;
    // Changed widgets post one update request to their top-level window;
    // delivering it now paints exactly the changed areas.
    QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
}

} // namespace ui
