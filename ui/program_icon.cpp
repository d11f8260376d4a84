#include "program_icon.h"

#include <QString>

// The pictures are compiled into this library; a static library's
// resources are registered by hand, from outside any namespace.
static void registerIconResources() {
    Q_INIT_RESOURCE(chengxiu);
}

namespace ui {

QIcon programIcon() {
    registerIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icon/chengxiu-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
