#include "support_banks.h"

#include "application.h"
#include "dataset/dataset.h"
#include "jet/writer.h"
#include "questionbank.h"
#include "quiz_state.h"
#include "screen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <exception>

namespace support {

QString defaultPassword() {
    return QStringLiteral("k3v9q2m7x1");
}

QColor questionColour(int n) {
    return QColor((n * 37) % 256, (n * 91) % 256, (n * 53 + 17) % 256);
}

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

std::vector<jet::TableDefinition> tablesFor(const BankSpec& recipe) {
    std::vector<jet::TableDefinition> tables;
    if (recipe.hasPictures1) {
        jet::TableDefinition t;
        t.name = QStringLiteral("pictures1");
        t.columns = {column("sn", jet::ColumnType::LongInteger),
                     column("pic", jet::ColumnType::OleObject),
                     column("answer", jet::ColumnType::Text, 10)};
        for (int i = 0; i < recipe.questions; ++i) {
            const int n = recipe.reverseStorage ? recipe.questions - i : i + 1;
            const auto answer = recipe.answers.find(n);
            const auto picture = recipe.pictures.find(n);
            t.rows.push_back({jet::Value::integer(10 * n),
                              picture != recipe.pictures.end() ? picture->second
                                                               : jet::Value::bytes(questionPng(n)),
                              answer != recipe.answers.end() ? answer->second
                                                             : jet::Value::text(defaultAnswer(n))});
        }
        tables.push_back(t);
    }
    if (recipe.hasVersionInfo) {
        jet::TableDefinition t;
        t.name = QStringLiteral("VersionInfo");
        t.columns = {column("VerID", jet::ColumnType::LongInteger),
                     column("GroupName", jet::ColumnType::Text, 50),
                     column("LibraryVersion", jet::ColumnType::Text, 50)};
        if (recipe.versionRow)
            t.rows.push_back({jet::Value::integer(1), recipe.groupName, recipe.libraryVersion});
        tables.push_back(t);
    }
    if (recipe.hasUserInfo) {
        jet::TableDefinition t;
        t.name = QStringLiteral("UserInfo");
        t.columns = {
            column("userid", jet::ColumnType::LongInteger),
            column("CompleteNum",
                   recipe.completeNumAsText ? jet::ColumnType::Text : jet::ColumnType::LongInteger,
                   20)};
        if (recipe.userRow)
            t.rows.push_back({jet::Value::integer(1), recipe.completeNum});
        tables.push_back(t);
    }
    return tables;
}

} // namespace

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
        QSettings ini(folder() + QStringLiteral("data.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("bank/DatabasePassword"),
                     recipe.iniPassword.value_or(recipe.password));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            error_ = QStringLiteral("data.ini not written");
    }
}

QString BankFolder::folder() const {
    return dir_.path() + QLatin1Char('/');
}

QString BankFolder::bankPath() const {
    return folder() + QStringLiteral("data.dat");
}

std::optional<qint32> storedProgress(const QString& bankPath, const QString& password) {
    dataset::Connection connection;
    connection.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + bankPath +
        QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password);
    connection.open();
    dataset::Query query;
    query.setConnection(&connection);
    query.setSql(QString::fromLatin1(dataset::kProgressSelect));
    query.open();
    query.first();
    const dataset::Field field = query.fieldByName(QStringLiteral("CompleteNum"));
    if (field.isNull())
        return std::nullopt;
    return field.asInteger();
}

WorkingDirectory::WorkingDirectory(const QString& folder) : previous_(QDir::currentPath()) {
    path_ = folder.isEmpty() ? empty_.path() : folder;
    QDir::setCurrent(path_);
}

WorkingDirectory::~WorkingDirectory() {
    QDir::setCurrent(previous_);
}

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
