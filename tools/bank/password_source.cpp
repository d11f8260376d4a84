#include "password_source.h"

#include "tool_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace bank {

namespace {

QString firstLine(const QByteArray& bytes) {
    QByteArray line = bytes;
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    const int end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

QString settingsPathFor(const QString& bankPath) {
    return QFileInfo(bankPath).absoluteDir().filePath(QStringLiteral("data.ini"));
}

QString resolvePassword(const QString& passwordFile, const QString& bankPath) {
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!QFileInfo(passwordFile).isFile() || !file.open(QIODevice::ReadOnly))
            throw ToolError(QStringLiteral("无法读取密码文件 %1。").arg(passwordFile));
        return firstLine(file.read(4096));
    }
    const QString ini = settingsPathFor(bankPath);
    if (!QFileInfo(ini).isFile())
        return QString();
    QSettings settings(ini, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw ToolError(QStringLiteral("无法读取设置文件 %1。").arg(ini));
    return settings.value(QStringLiteral("bank/DatabasePassword")).toString();
}

} // namespace bank
