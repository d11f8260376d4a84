#include "program_icon.h"

#include <QString>

namespace {
// The pictures are compiled into this library; a static library's
// resources are registered by hand.
void registerIconResources() {
    Q_INIT_RESOURCE(chengxiu);
}
} // namespace

namespace ui {

QIcon programIcon() {
    registerIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icon/chengxiu-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
