/*
 * Builds small Jet question banks for the tests and opens them as the dataset code does. The table
 * functions take the column layout from questionbank and add rows; the Bank constructor gathers
 * the wanted tables and writes them to one file in its own temporary folder. connect() and
 * openQuery() then lead from that file to an open query. makeReadOnly() may set the immutable
 * attribute, and the destructor must clear it before the folder is removed.
 */
#include "support_banks.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_schema.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <random>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace support {

// The lower-case letters matter: the tests also try this password in upper case and expect it to
// be refused.
const QString kPassword = QStringLiteral("k3qz8mw2pa");

// Rows are stored in the order given, with no sorting and no check for duplicate keys, so the
// caller decides how storage order differs from key order.
jet::TableDefinition questionTable(const std::vector<Question>& questions) {
    jet::TableDefinition table = questionbank::questionTable().definition();
    for (const Question& q : questions) {
        const jet::Value sn = q.sn ? jet::Value::integer(*q.sn) : jet::Value::null();
        // Picture bytes that tell the rows apart; the cursor tests never decode them.
        const QByteArray picture =
            QByteArray("picture of ") + (q.sn ? QByteArray::number(*q.sn) : QByteArray("null"));
        // The values stand in the order of the definition's columns. A question with sn 3 gets the
        // bytes "picture of 3".
        table.rows.push_back({sn, jet::Value::bytes(picture), jet::Value::text(q.answer)});
    }
    return table;
}

jet::TableDefinition versionTable() {
    jet::TableDefinition table = questionbank::versionTable().definition();
    // Key 2 is stored before key 1, so a query that returned storage order instead of key order
    // would show the wrong first row.
    table.rows.push_back({jet::Value::integer(2), jet::Value::text(QStringLiteral("提高组")),
                          jet::Value::text(QStringLiteral("20150101"))});
    table.rows.push_back({jet::Value::integer(1), jet::Value::text(QStringLiteral("初级组")),
                          jet::Value::text(QStringLiteral("20140921"))});
    return table;
}

jet::TableDefinition userTable(const std::vector<std::optional<qint32>>& completeNums) {
    jet::TableDefinition table = questionbank::progressTable().definition();
    qint32 id = 1;
    // The id counts positions, also past a missing number: {37, nullopt} gives the rows (1, 37)
    // and (2, Null). An empty list gives a table without rows, which is not the same as no table.
    for (const auto& n : completeNums)
        table.rows.push_back(
            {jet::Value::integer(id++), n ? jet::Value::integer(*n) : jet::Value::null()});
    return table;
}

std::vector<Question> questionsInShuffledOrder(int count) {
    static const char* const letters[] = {"A", "B", "C", "D"};
    std::vector<Question> questions;
    // sn % 4 picks the letter, so sn 1 gets B, 3 gets D and 4 gets A. The answer follows from the
    // key and can be checked after the shuffle.
    for (int sn = 1; sn <= count; ++sn)
        questions.push_back({sn, QString::fromLatin1(letters[sn % 4])});
    // The fixed seed repeats the same order on each run with the same standard library.
    std::mt19937 generator(20140921);
    std::shuffle(questions.begin(), questions.end(), generator);
    return questions;
}

QString connectionStringFor(const QString& path, const QString& password) {
    return questionbank::connectionString(path, password);
}

Bank::Bank(const BankContents& contents, const QString& password) {
    // Without a folder path_ stays empty and isValid() returns false.
    if (!dir_.isValid())
        return;
    std::vector<jet::TableDefinition> tables;
    tables.push_back(questionTable(contents.questions));
    if (contents.withVersionInfo)
        tables.push_back(versionTable());
    if (contents.withUserInfo)
        tables.push_back(userTable(contents.completeNums));
    path_ = dir_.filePath(QStringLiteral("data.dat"));
    jet::createDatabase(path_, tables, password);
}

std::unique_ptr<dataset::Connection> Bank::connect() const {
    // This fits only a bank created with kPassword, since the constructor does not keep the
    // password it was given.
    return questionbank::openBank(path_, kPassword);
}

namespace {

// The immutable attribute keeps even root from writing a file.
bool setImmutable(const QString& path, bool on) {
#ifdef __linux__
    // Reading rights are enough to change the attributes, and the file may already have lost its
    // write permission.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The ioctl replaces the whole set of flags, so the current ones are read first and only one
    // bit is changed.
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}

bool canWrite(const QString& path) {
    QFile file(path);
    // A real attempt to open the file counts, because permission bits do not stop root. ReadWrite
    // does not truncate the file.
    return file.open(QIODevice::ReadWrite);
}

} // namespace

Bank::~Bank() {
    // An immutable file cannot be deleted, so the flag must go before dir_ is destroyed and
    // removes the folder.
    if (immutable_)
        setImmutable(path_, false);
}

bool Bank::makeReadOnly() {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Only a user whom the permission bits do not stop, such as root, gets this far. If the
    // attribute cannot be set, immutable_ stays false and the final check reports the file as
    // writable.
    if (canWrite(path_))
        immutable_ = setImmutable(path_, true);
    return !canWrite(path_) && !QFileInfo(path_).isWritable();
}

std::unique_ptr<dataset::Query> openQuery(dataset::Connection& connection, const QString& select) {
    // The query is given a pointer to the connection, so the connection must be open already and
    // outlive the query.
    auto query = std::make_unique<dataset::Query>();
    query->setConnection(&connection);
    query->clearSql();
    query->setSql(select);
    query->open();
    return query;
}

} // namespace support
