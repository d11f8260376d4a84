#include "file_output.h"

#include "tool_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bank {

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ToolError(QStringLiteral("无法写入文件 %1。").arg(path));
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("无法读取文件 %1。").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ToolError(QStringLiteral("无法读取文件 %1。").arg(path));
    return bytes;
}

QString pictureFileName(int number) {
    return QStringLiteral("%1.png").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace bank
