#include "questionbank.h"

#include "application.h"
#include "dataset/dataset.h"
#include "dialogs.h"
#include "quiz_state.h"
#include "test_main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <exception>
#include <memory>

namespace {

const char* const kBankFileName = "data.dat";
const int kConnectionAttempts = 3;

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Only a file counts; a folder of that name does not.
bool bankFilePresent(const QString& programFolder) {
    const QString name = QString::fromLatin1(kBankFileName);
    return QFileInfo(name).isFile() || QFileInfo(programFolder + name).isFile();
}

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The folder goes into the connection string as it is. A ';' in it is read
// as part of the path only while the pieces it separates hold no '=' and
// are not blank; anything else would let the folder change what the string
// says, so such a folder is not used.
bool folderFitsConnectionString(const QString& folder) {
    if (hasControlCharacter(folder))
        return false;
    if (!folder.contains(QLatin1Char(';')))
        return true;
    if (folder.contains(QLatin1Char('=')))
        return false;
    const QStringList pieces = (folder + QLatin1String(kBankFileName)).split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The password is the last value of the string; a ';' would end it early.
bool passwordFitsConnectionString(const QString& password) {
    return !hasControlCharacter(password) && !password.contains(QLatin1Char(';'));
}

QString connectionString(const QString& programFolder) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + programFolder +
           QStringLiteral("data.dat;Persist Security Info=False;Jet OLEDB:Database Password=") +
           DatabasePassword();
}

// A query made for one operation: closed and freed when the operation
// returns or passes an error on.
class ShortLivedQuery {
public:
    explicit ShortLivedQuery(TForm_main& form) : query_(std::make_unique<dataset::Query>()) {
        query_->setConnection(form.ADOConnection1);
    }
    ~ShortLivedQuery() {
        try {
            query_->close();
        } catch (...) {
            // Closing never fails in a way the caller could act on.
        }
    }
    ShortLivedQuery(const ShortLivedQuery&) = delete;
    ShortLivedQuery& operator=(const ShortLivedQuery&) = delete;

    // Closes, sets the select text, opens and goes to the first row.
    void openOn(const char* select) {
        query_->close();
        query_->clearSql();
        query_->setSql(QString::fromLatin1(select));
        query_->open();
        query_->first();
    }

    dataset::Query* operator->() const { return query_.get(); }

private:
    std::unique_ptr<dataset::Query> query_;
};

void terminateAfter(ui::BoxIcon icon, const QString& text) {
    ui::showMessageBox(icon, QStringLiteral("程序运行错误"), text);
    ui::requestTermination();
}

} // namespace

QString ProgramFolder() {
    if (!programFolderOverride().isEmpty())
        return withTrailingSeparator(programFolderOverride());
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void SetProgramFolderOverride(const QString& folder) {
    programFolderOverride() = folder;
}

QString DatabasePassword() {
    const QSettings settings(ProgramFolder() + QStringLiteral("data.ini"), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("bank/DatabasePassword"));
    // An unquoted value with commas is read back as a list.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void ConnectQuestionBank(TForm_main& form) {
    const QString folder = ProgramFolder();
    if (!bankFilePresent(folder)) {
        terminateAfter(ui::BoxIcon::Error, QStringLiteral("找不到题库文件,\r\r程序将退出。"));
        return;
    }

    dataset::Connection& connection = *form.ADOConnection1;
    try {
        if (!folderFitsConnectionString(folder) ||
            !passwordFitsConnectionString(DatabasePassword()))
            throw dataset::DatabaseError("题库位置或密码含有不能使用的字符。");
        int attempts = 0;
        for (;;) {
            connection.close();
            connection.setLoginPrompt(false);
            connection.setConnectionString(connectionString(folder));
            connection.open();
            ++attempts;
            if (connection.connected() || attempts >= kConnectionAttempts)
                break;
        }
    } catch (const std::exception&) {
        terminateAfter(ui::BoxIcon::Warning, QStringLiteral("连接题库失败!\r\r程序将退出。"));
    }
}

void OpenQuestionQuery(TForm_main& form, bool withBankSizeLine) {
    dataset::Query& query = *form.ADOQuery1;
    if (query.active())
        return;
    try {
        query.close();
        query.clearSql();
        query.setSql(QString::fromLatin1(dataset::kQuestionSelect));
        query.open();
        query.first();
        if (withBankSizeLine)
            form.Label13->setText(QStringLiteral("题库容量: ") +
                                  QString::number(query.recordCount()) + QStringLiteral(" 题"));
    } catch (const std::exception&) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("题库文件正被其他程序使用，无法打开。\r\r"
                                          "请关闭其他程序后重试。"));
    }
}

void ShowBankVersion(TForm_main& form) {
    ShortLivedQuery query(form);
    query.openOn(dataset::kVersionSelect);
    if (query->fieldByName(QStringLiteral("GroupName")).isNull())
        return;
    if (query->fieldByName(QStringLiteral("LibraryVersion")).isNull())
        return;
    form.Label8->setText(
        QStringLiteral("题库版本: ") + query->fieldByName(QStringLiteral("GroupName")).asString() +
        QStringLiteral("-") + query->fieldByName(QStringLiteral("LibraryVersion")).asString());
}

void ReadPracticeProgress(TForm_main& form) {
    ShortLivedQuery query(form);
    query.openOn(dataset::kProgressSelect);
    try {
        if (!query->fieldByName(QStringLiteral("CompleteNum")).isNull()) {
            const qint32 reached = query->fieldByName(QStringLiteral("CompleteNum")).asInteger();
            form.Edit_Complete->setText(QString::number(reached));
        }
    } catch (const std::exception&) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("读取上次练习完成题目数量失败!"));
    }
}

void SavePracticeProgress(TForm_main& form) {
    ShortLivedQuery query(form);
    query.openOn(dataset::kProgressSelect);
    try {
        query->edit();
        query->fieldByName(QStringLiteral("CompleteNum")).setInteger(CurrentNumber);
        query->post();
    } catch (const std::exception&) {
        try {
            query->cancel();
        } catch (...) {
            // Nothing was written; dropping the pending change cannot fail usefully.
        }
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("保存练习完成题目数量失败!"));
    }
}
