#include "fonts.h"
#include "font_faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace ui {

namespace {

// A school's folder (Windows, or Linux from scripts/linux.sh) carries the
// substitute faces (font_faces.h) in a folder "fonts" beside the program, so
// that the window looks the same on every computer of a room whatever fonts it
// has; a plain Linux build or install has no such folder, and the system's
// fonts serve.
void loadFontsBesideProgram() {
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList patterns{QStringLiteral("*.ttf"), QStringLiteral("*.ttc"),
                               QStringLiteral("*.otf")};
    for (const QString& name : folder.entryList(patterns, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

} // namespace

// The faces are loaded first, so that the substitutes find them.
void installFontSubstitutes() {
    loadFontsBesideProgram();
    insertFaceSubstitutes();
}

} // namespace ui
