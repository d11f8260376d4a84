#include "fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace ui {

namespace {

// A school's folder (Windows, or Linux from scripts/linux.sh) carries the
// faces below in a folder "fonts" beside the program, so that the window
// looks the same on every computer of a room whatever fonts it has; a plain
// Linux build or install has no such folder, and the system's fonts serve.
void loadFontsBesideProgram() {
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList patterns{QStringLiteral("*.ttf"), QStringLiteral("*.ttc"),
                               QStringLiteral("*.otf")};
    for (const QString& name : folder.entryList(patterns, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

} // namespace

// Each designed face is tried against its substitutes in order; the Ming
// face last in every list supplies the Chinese characters a Latin face lacks,
// as the Song face does for MS Sans Serif on the platform the layout was
// drawn on. Debian packages: fonts-arphic-ukai, fonts-arphic-uming,
// fonts-dejavu-core.
void installFontSubstitutes() {
    loadFontsBesideProgram();
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), QStringList{kai, ming});
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{ming, kai});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{sans, ming});
}

} // namespace ui
