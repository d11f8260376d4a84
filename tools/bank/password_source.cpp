/*
 * Decides which database password applies to an existing or a new bank. An explicitly given
 * password file comes first, then data.ini in the bank's folder; only passwordForNewBank goes on
 * to make a new password. BankError from the settings code is rethrown as ToolError, except that
 * resolvePassword records a missing data.ini in its result.
 */
#include "password_source.h"

#include "file_output.h"
#include "tool_error.h"

#include "questionbank/bank_errors.h"
#include "questionbank/bank_settings.h"
#include "questionbank/password_rule.h"

#include <QFile>
#include <QFileInfo>

namespace bank {

namespace {

QString firstLine(const QString& text) {
    // Without a line break indexOf gives -1, and left(-1) returns the whole text. "abc\r\ndef"
    // becomes "abc\r" here and "abc" after the chop.
    QString line = text.left(text.indexOf(QLatin1Char('\n')));
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QString settingsFileBeside(const QString& bankPath) {
    return questionbank::settingsFileIn(QFileInfo(bankPath).absolutePath());
}

} // namespace

QString passwordFromFile(const QString& passwordFile) {
    QFile file(passwordFile);
    if (!QFileInfo(passwordFile).isFile() || !file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("无法读取密码文件 %1。").arg(passwordFile));
    // Reads at most 64 KiB; whatever follows in a longer file is ignored.
    const QByteArray bytes = file.read(64 * 1024);
    if (!questionbank::looksLikeSettingsFile(bytes))
        return firstLine(questionbank::settingsText(bytes));
    try {
        return questionbank::databasePasswordIn(bytes, passwordFile);
    } catch (const questionbank::BankError& e) {
        throw ToolError(e.text());
    }
}

BankPassword resolvePassword(const QString& passwordFile, const QString& bankPath) {
    BankPassword resolved;
    if (!passwordFile.isEmpty()) {
        resolved.password = passwordFromFile(passwordFile);
        return resolved;
    }
    const QString settingsFile = settingsFileBeside(bankPath);
    try {
        resolved.password = questionbank::readDatabasePassword(settingsFile);
    } catch (const questionbank::SettingsFileMissing&) {
        // Not an error at this point: the password stays empty, and the caller can name this file
        // if the bank turns out to need one.
        resolved.missingSettingsFile = settingsFile;
    } catch (const questionbank::BankError& e) {
        throw ToolError(e.text());
    }
    return resolved;
}

NewBankPassword passwordForNewBank(const QString& passwordFile, bool noPassword,
                                   const QString& bankPath) {
    NewBankPassword chosen;
    if (noPassword)
        return chosen;
    // An existing data.ini is used as it is and writeSettings stays false, so only a newly made
    // password asks for the file to be written.
    if (!passwordFile.isEmpty() || QFileInfo::exists(settingsFileBeside(bankPath))) {
        chosen.password = resolvePassword(passwordFile, bankPath).password;
        return chosen;
    }
    chosen.password = questionbank::newDatabasePassword();
    chosen.writeSettings = true;
    return chosen;
}

} // namespace bank
