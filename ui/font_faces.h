#pragma once

// The faces the window is designed in and the installed fonts that stand in
// for them. On Qt alone, without a library of ours, so that the start-up
// benchmark's floor shows its texts in the same fonts.

#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

inline constexpr char kKaiFace[] = "楷体_GB2312";
inline constexpr char kSongFace[] = "宋体";
inline constexpr char kSansSerifFace[] = "MS Sans Serif";

// Each designed face is tried against its substitutes in order; the Ming
// face last in every list supplies the Chinese characters a Latin face lacks,
// as the Song face does for MS Sans Serif on the platform the layout was
// drawn on. Debian packages: fonts-arphic-ukai, fonts-arphic-uming,
// fonts-dejavu-core.
inline void insertFaceSubstitutes() {
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QString::fromUtf8(kKaiFace), QStringList{kai, ming});
    QFont::insertSubstitutions(QString::fromUtf8(kSongFace), QStringList{ming, kai});
    QFont::insertSubstitutions(QString::fromUtf8(kSansSerifFace), QStringList{sans, ming});
}

} // namespace ui
