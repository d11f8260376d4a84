#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

// Each designed face is tried against its substitutes in order; the Ming
// face last in every list supplies the Chinese characters a Latin face lacks,
// as the Song face does for MS Sans Serif on the platform the layout was
// drawn on. Debian packages: fonts-arphic-ukai, fonts-arphic-uming,
// fonts-dejavu-core.
void installFontSubstitutes() {
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), QStringList{kai, ming});
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{ming, kai});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{sans, ming});
}

} // namespace ui
