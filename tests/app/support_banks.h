#pragma once

// Fixture banks and a main window on a 1024 x 768 screen for the window tests.

#include "database/jet/value.h"
#include "test_main/test_main.h"
#include "ui/dialogs.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <vector>

namespace support {

QString defaultPassword(); // the fixture banks' database password

// A small valid PNG for question n: width 40 + n, height 20, filled with a
// colour made from n, so that a shown picture tells which question it was.
QByteArray questionPng(int n);
QColor questionColour(int n);

// The default answer of question n: "A", "B", "C", "D", "A", ...
QString defaultAnswer(int n);

struct BankSpec {
    int questions = 25;                // rows of pictures1, questions 1..N, sn = 10 * n
    bool reverseStorage = true;        // rows stored in descending sn, so the query must order them
    std::map<int, jet::Value> answers; // question -> answer value (default: defaultAnswer)
    std::map<int, jet::Value> pictures; // question -> pic value (default: questionPng)

    bool hasPictures1 = true;
    bool hasVersionInfo = true;
    bool hasUserInfo = true;

    bool versionRow = true;
    jet::Value groupName = jet::Value::text(QStringLiteral("初级组"));
    jet::Value libraryVersion = jet::Value::text(QStringLiteral("20140921"));

    bool userRow = true;
    // userid as the table's primary key, as Access makes one (AutoNumber or not).
    enum class UserKey { None, Plain, AutoNumber } userKey = UserKey::None;
    std::optional<qint32> useridDefault; // its DefaultValue
    jet::Value completeNum = jet::Value::integer(37);
    bool completeNumAsText = false; // CompleteNum stored in a text column
    bool completeNumAsMemo = false; // or in a Memo column, which cannot hold a number

    QString password = defaultPassword(); // the bank's own password
    std::optional<QString> iniPassword;   // written to data.ini; default: password
    bool writeIni = true;
    bool bankAsFolder = false; // a folder named data.dat instead of the bank file
};

// A program folder in a temporary directory holding data.dat and data.ini.
class BankFolder {
public:
    explicit BankFolder(const BankSpec& recipe = BankSpec());
    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString folder() const;   // with a trailing '/'
    QString bankPath() const; // folder() + "data.dat"

private:
    QTemporaryDir dir_;
    QString error_;
};

// Reads UserInfo.CompleteNum of the first row (by userid) straight from the file.
std::optional<qint32> storedProgress(const QString& bankPath, const QString& password);

// Runs the current directory elsewhere for its lifetime (an empty temporary
// folder unless a folder is given).
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& folder = QString());
    ~WorkingDirectory();
    QString path() const { return path_; }

private:
    QTemporaryDir empty_;
    QString previous_;
    QString path_;
};

// The main window made as the program makes it, on a 1024 x 768 screen
// (or the given one), with the program folder pointed at `programFolder`,
// the working directory in an empty folder (or the given one) and every
// message box recorded.
class MainWindowRun {
public:
    explicit MainWindowRun(const QString& programFolder, const QString& workingFolder = QString(),
                           const QSize& screen = QSize(1024, 768));
    ~MainWindowRun();
    MainWindowRun(const MainWindowRun&) = delete;
    MainWindowRun& operator=(const MainWindowRun&) = delete;

    TForm_main& window() const { return *window_; }
    std::vector<ui::MessageBoxRecord>& boxes() { return *boxes_; }
    bool terminated() const { return terminated_; }
    // Recorded boxes as "title|text" lines, for failure messages.
    QString describeBoxes() const;

private:
    WorkingDirectory cwd_;
    std::shared_ptr<std::vector<ui::MessageBoxRecord>> boxes_;
    MainWindowPtr window_;
    bool terminated_ = false;
};

} // namespace support
