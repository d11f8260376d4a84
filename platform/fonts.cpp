/*
 * Tells Qt which font to fall back on for each of three Windows font names when the named font is
 * not installed.
 */
#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), QStringList{QStringLiteral("AR PL UKai CN")});
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{QStringLiteral("AR PL UMing CN")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("DejaVu Sans")});
}

} // namespace ui
