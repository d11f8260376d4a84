#include "password_source.h"

#include "questionbank/bank_errors.h"
#include "questionbank/bank_settings.h"
#include "tool_error.h"

#include <QFile>
#include <QFileInfo>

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

QString resolvePassword(const QString& passwordFile, const QString& bankPath) {
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!QFileInfo(passwordFile).isFile() || !file.open(QIODevice::ReadOnly))
            throw ToolError(QStringLiteral("无法读取密码文件 %1。").arg(passwordFile));
        return firstLine(file.read(4096));
    }
    try {
        return questionbank::readDatabasePassword(
            questionbank::settingsFileIn(QFileInfo(bankPath).absolutePath()));
    } catch (const questionbank::SettingsFileMissing&) {
        return QString();
    } catch (const questionbank::BankError& e) {
        throw ToolError(e.text());
    }
}

} // namespace bank
