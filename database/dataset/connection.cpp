#include "dataset.h"

#include "connection_string.h"
#include "engine_messages.h"

#include <QFileInfo>

namespace dataset {

Connection::Connection(QObject* owner) : QObject(owner) {}

Connection::~Connection() = default;

void Connection::setConnectionString(const QString& text) {
    if (connected())
        throw DatabaseError("连接已经打开，不能更改连接字符串。");
    connectionString_ = text;
}

void Connection::setLoginPrompt(bool on) {
    loginPrompt_ = on;
}

bool Connection::loginPrompt() const {
    return loginPrompt_;
}

void Connection::open() {
    if (connected())
        return;
    const ConnectionSettings settings = parseConnectionString(connectionString_);
    if (settings.provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) !=
        0)
        throw DatabaseError("连接字符串中的数据提供程序不受支持。");
    if (settings.dataSource.isEmpty())
        throw DatabaseError("连接字符串中没有指定题库文件。");

    // A bank the user may not write to still opens for reading; saving into
    // it then fails with its own message. A file without any write permission
    // bit counts as read-only even for the superuser, who could write it.
    const QFileInfo file(settings.dataSource);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const auto mode =
        file.isFile() && file.isWritable() && (file.permissions() & anyWrite) && !settings.readOnly
            ? jet::Database::Mode::Update
            : jet::Database::Mode::ReadOnly;
    try {
        try {
            db_ = jet::Database::open(settings.dataSource, mode, settings.password);
        } catch (const jet::Error& error) {
            // Writable on paper but not openable for writing (a lock held
            // elsewhere, a read-only mount): read it at least.
            if (mode != jet::Database::Mode::Update || error.kind() != jet::Error::Kind::File)
                throw;
            db_ = jet::Database::open(settings.dataSource, jet::Database::Mode::ReadOnly,
                                      settings.password);
        }
    } catch (const jet::Error& error) {
        db_.reset();
        throw DatabaseError(messageForOpenFailure(error));
    }
}

void Connection::close() {
    db_.reset();
}

bool Connection::connected() const {
    return db_ != nullptr;
}

void Connection::setSelectTexts(std::vector<SelectText> texts) {
    selectTexts_ = std::move(texts);
}

const SelectText* Connection::selectText(const QString& text) const {
    for (const SelectText& known : selectTexts_) {
        if (known.text == text)
            return &known;
    }
    return nullptr;
}

jet::Database& Connection::database() const {
    if (!db_)
        throw DatabaseError("题库连接没有打开。");
    return *db_;
}

} // namespace dataset
