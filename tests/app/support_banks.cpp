/*
 * Builds throwaway question banks on disk and runs the real main window against them. A BankSpec
 * is turned into table definitions, written as data.dat with its data.ini into a temporary folder,
 * and that folder is then handed to MainWindowRun. Pictures, colours and answers are computed from
 * the question number, so a test can tell from what is shown which question it came from.
 * MainWindowRun changes settings of the whole process and resets them when it ends, so only one
 * may exist at a time.
 */
#include "support_banks.h"

#include "database/jet/writer.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_records.h"
#include "test_main/bank_operations.h"
#include "test_main/quiz_state.h"
#include "tests/testbanks/test_banks.h"
#include "ui/application.h"
#include "ui/screen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <exception>

namespace support {

QString defaultPassword() {
    return QStringLiteral("k3v9q2m7x1");
}

// The factors are odd, so each component takes 256 different values before it repeats. Question 7
// gives (3, 125, 132), from 259, 637 and 388 modulo 256.
QColor questionColour(int n) {
    return QColor((n * 37) % 256, (n * 91) % 256, (n * 53 + 17) % 256);
}

// PNG is lossless, so the exact colour and width can be compared after the picture has been
// through the bank.
QByteArray questionPng(int n) {
    QImage image(40 + n, 20, QImage::Format_RGB32);
    image.fill(questionColour(n));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString defaultAnswer(int n) {
    return QString(QChar(u'A' + (n - 1) % 4));
}

namespace {

// Answers and pictures are looked up by question number, not by place in the table, so
// reverseStorage changes only the order of the rows: with 25 questions the first row stored is
// question 25, with sn 250.
std::vector<jet::TableDefinition> tablesFor(const BankSpec& recipe) {
    testbanks::BankRecipe bank;
    for (int i = 0; i < recipe.questions; ++i) {
        const int n = recipe.reverseStorage ? recipe.questions - i : i + 1;
        const auto answer = recipe.answers.find(n);
        const auto picture = recipe.pictures.find(n);
        bank.questions.push_back(
            {jet::Value::integer(10 * n),
             picture != recipe.pictures.end() ? picture->second : jet::Value::bytes(questionPng(n)),
             answer != recipe.answers.end() ? answer->second : jet::Value::text(defaultAnswer(n))});
    }
    // Cleared first, so that without versionRow the table exists but has no rows. The progress
    // rows below work the same way.
    bank.versions.clear();
    if (recipe.versionRow)
        bank.versions.push_back({jet::Value::integer(1), recipe.groupName, recipe.libraryVersion});
    bank.progress.clear();
    if (recipe.userRow)
        bank.progress.push_back({jet::Value::integer(1), recipe.completeNum});
    bank.withQuestionTable = recipe.hasPictures1;
    bank.withVersionTable = recipe.hasVersionInfo;
    bank.withProgressTable = recipe.hasUserInfo;

    std::vector<jet::TableDefinition> tables = testbanks::tablesOf(bank);
    if (recipe.hasUserInfo && recipe.completeNumAsText) {
        // Relies on tablesOf() putting the progress table last, with userid in column 0 and
        // CompleteNum in column 1. Without hasUserInfo the last table would be another one, hence
        // the test before each use. Only the column's type changes; the row keeps the value given
        // in the recipe.
        jet::ColumnDefinition& completeNum = tables.back().columns[1];
        completeNum.type = jet::ColumnType::Text;
        completeNum.textLength = 20;
    }
    if (recipe.hasUserInfo && recipe.completeNumAsMemo)
        tables.back().columns[1].type = jet::ColumnType::Memo;
    if (recipe.hasUserInfo && recipe.userKey != BankSpec::UserKey::None) {
        jet::ColumnDefinition& userid = tables.back().columns[0];
        userid.primaryKey = true;
        userid.autoNumber = recipe.userKey == BankSpec::UserKey::AutoNumber;
        userid.defaultValue = recipe.useridDefault;
    }
    return tables;
}

} // namespace

// Failures are kept in error_ instead of being thrown, so a test must check isValid() first. If
// the bank cannot be written, data.ini is not attempted.
BankFolder::BankFolder(const BankSpec& recipe) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    if (recipe.bankAsFolder) {
        QDir(dir_.path()).mkdir(QStringLiteral("data.dat"));
    } else {
        try {
            jet::createDatabase(bankPath(), tablesFor(recipe), recipe.password);
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
            return;
        }
    }
    if (recipe.writeIni) {
        try {
            testbanks::writeSettingsFile(folder(), recipe.iniPassword.value_or(recipe.password));
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
    }
}

QString BankFolder::folder() const {
    return dir_.path() + QLatin1Char('/');
}

QString BankFolder::bankPath() const {
    return folder() + QStringLiteral("data.dat");
}

// Opens the bank anew instead of asking a running window, so the result is what the file holds.
std::optional<qint32> storedProgress(const QString& bankPath, const QString& password) {
    return questionbank::readProgress(*questionbank::openBank(bankPath, password));
}

WorkingDirectory::WorkingDirectory(const QString& folder) : previous_(QDir::currentPath()) {
    path_ = folder.isEmpty() ? empty_.path() : folder;
    QDir::setCurrent(path_);
}

// Leaves the folder before empty_ is destroyed and deletes it; Windows refuses to remove a current
// directory.
WorkingDirectory::~WorkingDirectory() {
    QDir::setCurrent(previous_);
}

// Everything the window may consult while it is created is set before CreateMainWindow(), and cwd_
// has already changed the directory. The hook shares ownership of the list, so it needs no pointer
// to this object. terminated_ records only a request made during creation.
MainWindowRun::MainWindowRun(const QString& programFolder, const QString& workingFolder,
                             const QSize& screen)
    : cwd_(workingFolder), boxes_(std::make_shared<std::vector<ui::MessageBoxRecord>>()) {
    ui::setScreenSizeOverride(screen);
    ui::resetTermination();
    ResetQuizStateToLoad();
    SetProgramFolderOverride(programFolder);
    auto boxes = boxes_;
    ui::setMessageBoxHook([boxes](const ui::MessageBoxRecord& box) { boxes->push_back(box); });
    window_ = CreateMainWindow();
    terminated_ = ui::terminationRequested();
}

MainWindowRun::~MainWindowRun() {
    // The window goes first, while the hook and the overrides still hold, so a box raised as it
    // closes is still recorded. The working directory comes back last, when cwd_ is destroyed.
    window_.reset();
    ui::setMessageBoxHook({});
    SetProgramFolderOverride(QString());
    ui::resetTermination();
    ui::setScreenSizeOverride(QSize());
}

QString MainWindowRun::describeBoxes() const {
    QStringList lines;
    for (const ui::MessageBoxRecord& box : *boxes_)
        lines << box.title + QLatin1Char('|') + box.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace support
