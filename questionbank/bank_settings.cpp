/*
 * Finds the database password in an INI-style settings file and builds the content of a new one.
 * readDatabasePassword() loads the file and passes its bytes to databasePasswordIn(), which
 * decodes them, splits them into lines and remembers while going down whether the current group is
 * the wanted one. The first matching line in such a group decides.
 */
#include "bank_settings.h"

#include "bank_errors.h"

#include "runtime/text_decoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace questionbank {

namespace {

const char* const kGroup = "bank";
const char* const kKey = "DatabasePassword";

// As Notepad saves it: UTF-8, UTF-16 with its mark, or the "ANSI" GBK of a
// Chinese Windows. Damaged text is still read as UTF-8: the password line may
// be intact.
QString decodeText(const QByteArray& bytes) {
    if (const std::optional<rtl::DetectedText> text = rtl::decodeDetected(bytes))
        return text->text;
    return QString::fromUtf8(bytes);
}

QStringList linesOf(const QString& text) {
    QString unified = text;
    // Pairs go first; replacing '\r' on its own beforehand would turn each "\r\n" into two line
    // breaks.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

bool isComment(const QString& line) {
    return line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
}

// Expects a trimmed line. "[ bank ]" gives "bank", and "[]" gives an empty name, which still
// counts as a group.
std::optional<QString> groupName(const QString& line) {
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
        return line.mid(1, line.size() - 2).trimmed();
    return std::nullopt;
}

// Quotes protect blanks and ';': "a;b" in quotes gives a;b, without them just a. Text after the
// closing quote is dropped; if that quote is absent, the rest of the line is taken.
QString valueOf(const QString& raw) {
    const QString value = raw.trimmed();
    if (value.startsWith(QLatin1Char('"'))) {
        const int close = value.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? value.mid(1) : value.mid(1, close - 1);
    }
    const int comment = value.indexOf(QLatin1Char(';'));
    return comment < 0 ? value : value.left(comment).trimmed();
}

bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// An empty folder gives the bare file name, which is relative to the working directory.
QString settingsFileIn(const QString& folder) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("data.ini");
}

QString databasePasswordIn(const QByteArray& settingsBytes, const QString& settingsFile) {
    bool inGroup = false;
    for (const QString& rawLine : linesOf(decodeText(settingsBytes))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (const std::optional<QString> group = groupName(line)) {
            inGroup = sameName(*group, kGroup);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // The line is split at its first '=', so a value may contain more of them. An empty value
        // is returned as an empty password, not reported as a lacking setting.
        if (inGroup && equals > 0 && sameName(line.left(equals).trimmed(), kKey))
            return valueOf(line.mid(equals + 1));
    }
    throw PasswordSettingMissing(
        QStringLiteral("设置文件 %1 中没有数据库密码设置（[%2] 组中的 %3）。")
            .arg(settingsFile, QLatin1String(kGroup), QLatin1String(kKey)));
}

QString settingsText(const QByteArray& settingsBytes) {
    return decodeText(settingsBytes);
}

// One group heading anywhere is enough; its name does not matter.
bool looksLikeSettingsFile(const QByteArray& bytes) {
    for (const QString& line : linesOf(decodeText(bytes))) {
        if (groupName(line.trimmed()))
            return true;
    }
    return false;
}

// All three values go in with one arg() call, so a "%1" inside the password is not replaced in
// turn.
QByteArray settingsFileBytes(const QString& password) {
    return QStringLiteral("[%1]\r\n%2=%3\r\n")
        .arg(QLatin1String(kGroup), QLatin1String(kKey), password)
        .toUtf8();
}

QString readDatabasePassword(const QString& settingsFile) {
    // Tested before opening, so that a folder of this name is reported as a lacking file, not as
    // an unreadable one.
    if (!QFileInfo(settingsFile).isFile())
        throw SettingsFileMissing(QStringLiteral("找不到设置文件 %1。").arg(settingsFile));
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsFileUnreadable(QStringLiteral("无法读取设置文件 %1。").arg(settingsFile));
    return databasePasswordIn(file.readAll(), settingsFile);
}

} // namespace questionbank
