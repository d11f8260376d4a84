/*
 * Writes the settings file for a bank and ties its life to an object: the destructor deletes the
 * file unless keep() was called.
 */
#include "settings_output.h"

#include "file_output.h"
#include "tool_error.h"

#include "questionbank/bank_errors.h"
#include "questionbank/bank_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bank {

namespace {

// Parses the bytes in memory, so a password that the file format cannot carry is noticed before
// anything is on disk.
bool readsBack(const QByteArray& bytes, const QString& password) {
    try {
        return questionbank::databasePasswordIn(bytes, QString()) == password;
    } catch (const questionbank::BankError&) {
        return false;
    }
}

} // namespace

NewSettingsFile::NewSettingsFile(const QString& bankPath, const QString& password)
    : path_(questionbank::settingsFileIn(QFileInfo(bankPath).absolutePath())) {
    const QString folder = QFileInfo(bankPath).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw ToolError(QStringLiteral("文件夹 %1 不存在。").arg(folder));
    const QByteArray bytes = questionbank::settingsFileBytes(password);
    if (!readsBack(bytes, password))
        throw ToolError(QStringLiteral("这个数据库密码无法写进 %1，没有生成题库。")
                            .arg(QDir::toNativeSeparators(path_)));
    // Stands last because a throwing constructor gets no destructor call: the refusals above
    // happen while there is no file to remove.
    writeWholeFile(path_, bytes);
}

NewSettingsFile::~NewSettingsFile() {
    // Also runs during unwinding; remove() reports failure by its return value and does not throw.
    if (!kept_)
        QFile::remove(path_);
}

} // namespace bank
