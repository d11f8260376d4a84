#pragma once

class QWidget;

namespace ui {

// Paints, before returning, whatever is waiting to be painted in the
// window: the parts marked changed since its last paint, and no more.
void paintPendingNow(QWidget* window);

} // namespace ui
