#include "qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>

// The translation is compiled into this library; a static library's
// resources are registered by hand, from outside any namespace.
static void registerTranslation() {
    Q_INIT_RESOURCE(qt_texts);
}

namespace ui {

bool installChineseQtTexts() {
    registerTranslation();
    // Owned by the application, which keeps it for the whole run.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace ui
