/*
 * Reads and writes whole files for the tool and turns failures into ToolError. Single files are
 * replaced through writeWholeFile, while large batches use writeFileUnsynced and pay for one
 * syncFolder at the end.
 */
#include "file_output.h"

#include "tool_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bank {

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Nothing appears under the real name until commit(). If an earlier step fails, the temporary
    // file is discarded and an existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ToolError(QStringLiteral("无法写入文件 %1。").arg(path));
}

void writeFileUnsynced(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // NewOnly makes the open fail if the file exists. The explicit flush brings out write errors
    // that closing in the destructor would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw ToolError(QStringLiteral("无法写入文件 %1。").arg(path));
}

void syncFolder(const QString& folder) {
#ifdef Q_OS_LINUX
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw ToolError(QStringLiteral("无法写入文件夹 %1。").arg(folder));
    // The result is kept so that the descriptor is closed before a failure throws.
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    if (!synced)
        throw ToolError(QStringLiteral("无法把文件夹 %1 写到磁盘上。").arg(folder));
#else
    Q_UNUSED(folder);
#endif
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("无法读取文件 %1。").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll() cannot signal failure itself, so this check tells a read error from a file that is
    // short or empty.
    if (file.error() != QFileDevice::NoError)
        throw ToolError(QStringLiteral("无法读取文件 %1。").arg(path));
    return bytes;
}

QString pictureFileName(int number) {
    // Four is a minimum width: 7 gives "0007.png", and longer numbers are not cut.
    return QStringLiteral("%1.png").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace bank
