/*
 * Does the window's work with the question bank and turns the failures it catches into message
 * boxes. The bank file and the password lookup both start from ProgramFolder, so an override moves
 * them together. A bank that is absent or cannot be connected requests termination, while a failed
 * query or progress access only tells the user.
 */
#include "bank_operations.h"

#include "quiz_state.h"
#include "test_main.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_errors.h"
#include "questionbank/bank_records.h"
#include "questionbank/bank_settings.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <exception>

namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void terminateAfter(ui::BoxIcon icon, const QString& text) {
    ui::showMessageBox(icon, QStringLiteral("程序运行错误"), text);
    // The caller must still return by itself; this function is not marked noreturn.
    ui::requestTermination();
}

} // namespace

QString ProgramFolder() {
    if (!programFolderOverride().isEmpty())
        return withTrailingSeparator(programFolderOverride());
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

// An empty folder brings back the folder of the executable.
void SetProgramFolderOverride(const QString& folder) {
    programFolderOverride() = folder;
}

QString DatabasePassword() {
    return questionbank::readDatabasePassword(questionbank::settingsFileIn(ProgramFolder()));
}

// Connecting either succeeds or throws, so one attempt is all there is.
void ConnectQuestionBank(TForm_main& form) {
    const QString folder = ProgramFolder();
    // Tested first so that an absent file gets its own message, not the one for a failed
    // connection.
    if (!questionbank::bankFilePresent(folder)) {
        terminateAfter(ui::BoxIcon::Error, QStringLiteral("找不到题库文件,\r\r程序将退出。"));
        return;
    }
    // The password is read inside the try as well, so a std::exception from it ends in the same
    // box.
    try {
        questionbank::connectBank(*form.ADOConnection1, questionbank::bankFileIn(folder),
                                  DatabasePassword());
    } catch (const std::exception&) {
        terminateAfter(ui::BoxIcon::Warning, QStringLiteral("连接题库失败!\r\r程序将退出。"));
    }
}

// A query that is already open is left alone, and the bank-size line with it. A std::exception
// ends in a box and goes no further, so callers check active() afterwards, as BitBtn3Click does.
void OpenQuestionQuery(TForm_main& form, bool withBankSizeLine) {
    dataset::Query& query = *form.ADOQuery1;
    if (query.active())
        return;
    try {
        questionbank::openQuestions(query);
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
    const std::optional<questionbank::BankVersion> version =
        questionbank::readBankVersion(*form.ADOConnection1);
    if (version)
        form.Label8->setText(QStringLiteral("题库版本: ") + version->group + QStringLiteral("-") +
                             version->version);
}

void ReadPracticeProgress(TForm_main& form) {
    try {
        // Without a stored number the field keeps its text. Only ProgressUnreadable is caught;
        // other errors reach the caller.
        if (const std::optional<qint32> reached = questionbank::readProgress(*form.ADOConnection1))
            form.Edit_Complete->setText(QString::number(*reached));
    } catch (const questionbank::ProgressUnreadable&) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("读取上次练习完成题目数量失败!"));
    }
}

void SavePracticeProgress(TForm_main& form) {
    try {
        // CurrentNumber is stored unchecked, so call this only while it holds a practice position.
        questionbank::storeProgress(*form.ADOConnection1, CurrentNumber);
    } catch (const questionbank::ProgressNotSaved&) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("保存练习完成题目数量失败!"));
    }
}
