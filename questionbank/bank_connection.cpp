#include "bank_connection.h"

#include "bank_errors.h"
#include "bank_schema.h"
#include "password_rule.h"

#include <QFileInfo>
#include <QStringList>

namespace questionbank {

namespace {

const char* const kBankFileName = "data.dat";

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The path goes into the connection string as it is. A ';' in it is read as
// part of the path only while the pieces it separates hold no '=' and are
// not blank; anything else would let the path change what the string says.
bool pathFitsConnectionString(const QString& path) {
    if (hasControlCharacter(path))
        return false;
    if (!path.contains(QLatin1Char(';')))
        return true;
    if (path.contains(QLatin1Char('=')))
        return false;
    for (const QString& piece : path.split(QLatin1Char(';'))) {
        if (piece.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString bankFileIn(const QString& folder) {
    return folder + QLatin1String(kBankFileName);
}

bool bankFilePresent(const QString& folder) {
    return QFileInfo(QLatin1String(kBankFileName)).isFile() ||
           QFileInfo(bankFileIn(folder)).isFile();
}

QString connectionString(const QString& bankFile, const QString& password) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + bankFile +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password;
}

void connectBank(dataset::Connection& connection, const QString& bankFile, const QString& password,
                 Access access) {
    requireUsablePassword(password);
    if (!pathFitsConnectionString(bankFile))
        throw UnusableFolder(QStringLiteral("题库位置含有不能使用的字符。"));
    connection.close();
    connection.setLoginPrompt(false);
    connection.setConnectionString(
        connectionString(bankFile, password) +
        (access == Access::ReadOnly ? QStringLiteral(";Mode=Read") : QString()));
    connection.setSelectTexts(selectTexts());
    connection.open();
}

std::unique_ptr<dataset::Connection> openBank(const QString& bankFile, const QString& password,
                                              Access access) {
    auto connection = std::make_unique<dataset::Connection>();
    connectBank(*connection, bankFile, password, access);
    return connection;
}

} // namespace questionbank
