#include "support_crashsafe.h"

#include "dataset/dataset.h"
#include "jet/database.h"
#include "jet/writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace crashsafe {

namespace {

// Picture bytes of question n: a few KB to some 20 KB, different per question.
QByteArray pictureOf(int n) {
    QByteArray bytes(3000 + 1700 * n, '\0');
    quint32 x = 2463534242u + quint32(n);
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return bytes;
}

QString connectionString(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password();
}

QString digest(const jet::Value& value) {
    if (value.isNull())
        return QStringLiteral("null");
    if (value.kind() == jet::Value::Kind::Bytes)
        return QStringLiteral("bytes:") + QString::number(value.toBytes().size()) +
               QLatin1Char(':') +
               QString::fromLatin1(
                   QCryptographicHash::hash(value.toBytes(), QCryptographicHash::Sha1).toHex());
    return QString::number(int(value.kind())) + QLatin1Char(':') + value.asText();
}

QString rowsOf(dataset::Connection& connection, const char* select, const QStringList& columns) {
    dataset::Query query;
    query.setConnection(&connection);
    query.setSql(QString::fromLatin1(select));
    query.open();
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (const QString& name : columns)
            values << digest(query.fieldByName(name).value());
        rows << values.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace

QString password() {
    return QStringLiteral("p7c2x9w4m1");
}

QString makeBank(const QString& path, std::optional<qint32> progress, int questions) {
    std::vector<jet::TableDefinition> tables(3);
    tables[0].name = QStringLiteral("pictures1");
    tables[0].columns = {column("sn", jet::ColumnType::LongInteger),
                         column("pic", jet::ColumnType::OleObject),
                         column("answer", jet::ColumnType::Text, 10)};
    for (int n = 1; n <= questions; ++n)
        tables[0].rows.push_back({jet::Value::integer(10 * n), jet::Value::bytes(pictureOf(n)),
                                  jet::Value::text(QString(QChar(u'A' + (n - 1) % 4)))});
    tables[1].name = QStringLiteral("VersionInfo");
    tables[1].columns = {column("VerID", jet::ColumnType::LongInteger),
                         column("GroupName", jet::ColumnType::Text, 50),
                         column("LibraryVersion", jet::ColumnType::Text, 50)};
    tables[1].rows.push_back({jet::Value::integer(1), jet::Value::text(QStringLiteral("初级组")),
                              jet::Value::text(QStringLiteral("20261216"))});
    tables[2].name = QStringLiteral("UserInfo");
    tables[2].columns = {column("userid", jet::ColumnType::LongInteger),
                         column("CompleteNum", jet::ColumnType::LongInteger)};
    if (progress)
        tables[2].rows.push_back({jet::Value::integer(1), jet::Value::integer(*progress)});
    try {
        jet::createDatabase(path, tables, password());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

BankState readBank(const QString& path) {
    BankState state;
    try {
        dataset::Connection connection;
        connection.setLoginPrompt(false);
        connection.setConnectionString(connectionString(path));
        connection.open();
        state.questions =
            rowsOf(connection, dataset::kQuestionSelect,
                   {QStringLiteral("sn"), QStringLiteral("pic"), QStringLiteral("answer")});
        state.version = rowsOf(connection, dataset::kVersionSelect,
                               {QStringLiteral("VerID"), QStringLiteral("GroupName"),
                                QStringLiteral("LibraryVersion")});
        dataset::Query query;
        query.setConnection(&connection);
        query.setSql(QString::fromLatin1(dataset::kProgressSelect));
        query.open();
        query.first();
        state.progressRow = query.recordCount() > 0;
        const dataset::Field field = query.fieldByName(QStringLiteral("CompleteNum"));
        if (!field.isNull())
            state.progress = field.asInteger();
    } catch (const std::exception& e) {
        state.error = QString::fromUtf8(e.what());
    }
    return state;
}

QByteArray lockedBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    if (::flock(fd, LOCK_SH) == 0) {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, int(n));
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return bytes;
}

QString ProgressImages::learn(const QString& path, qint32 first, qint32 second) {
    QString error = storeProgress(path, first);
    if (!error.isEmpty())
        return error;
    base_ = lockedBytes(path);
    error = storeProgress(path, second);
    if (!error.isEmpty())
        return error;
    const QByteArray other = lockedBytes(path);
    if (other.size() != base_.size())
        return QStringLiteral("the file changed size");
    offset_ = -1;
    for (int i = 0; i < base_.size(); ++i) {
        if (base_[i] != other[i]) {
            offset_ = i;
            break;
        }
    }
    if (offset_ < 0 || imageOf(second) != other)
        return QStringLiteral("the write changed more than the value's four bytes");
    return storeProgress(path, first);
}

QByteArray ProgressImages::imageOf(qint32 value) const {
    QByteArray image = base_;
    const quint32 u = quint32(value);
    for (int i = 0; i < 4; ++i)
        image[offset_ + i] = char((u >> (8 * i)) & 0xff);
    return image;
}

qint32 ProgressImages::valueIn(const QByteArray& bytes) const {
    if (offset_ < 0 || bytes.size() < offset_ + 4)
        return 0;
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(quint8(bytes[offset_ + i])) << (8 * i);
    return qint32(u);
}

QString storeProgress(const QString& path, qint32 value) {
    try {
        dataset::Connection connection;
        connection.setLoginPrompt(false);
        connection.setConnectionString(connectionString(path));
        connection.open();
        dataset::Query query;
        query.setConnection(&connection);
        query.setSql(QString::fromLatin1(dataset::kProgressSelect));
        query.open();
        query.first();
        query.edit();
        query.fieldByName(QStringLiteral("CompleteNum")).setInteger(value);
        query.post();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString saverPath() {
    return QStringLiteral(CHENGXIU_PROGRESS_SAVER);
}

void startSaver(QProcess& process, const QString& bank, const QStringList& options) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(saverPath(), QStringList{bank} + options);
    if (!process.waitForStarted())
        return;
    process.write((password() + QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
}

QList<LogEntry> parseLog(const QByteArray& text) {
    QList<LogEntry> entries;
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty() || raw == "ready")
            continue;
        const QString line = QString::fromUtf8(raw);
        const QStringList parts = line.split(QLatin1Char(' '));
        LogEntry entry;
        bool ok = true;
        const auto number = [&ok](const QString& s) {
            bool good = false;
            const qint64 v = s.toLongLong(&good);
            ok = ok && good;
            return v;
        };
        if ((parts[0] == QLatin1String("start") || parts[0] == QLatin1String("done")) &&
            parts.size() == 4) {
            entry.kind =
                parts[0] == QLatin1String("start") ? LogEntry::Kind::Start : LogEntry::Kind::Done;
            entry.seq = number(parts[1]);
            entry.value = number(parts[2]);
            entry.t0 = number(parts[3]);
        } else if (parts[0] == QLatin1String("read") && parts.size() == 4) {
            entry.kind = LogEntry::Kind::Read;
            if (parts[1] != QLatin1String("null"))
                entry.value = number(parts[1]);
            entry.t0 = number(parts[2]);
            entry.t1 = number(parts[3]);
        } else {
            ok = false;
        }
        if (!ok) {
            entry = LogEntry();
            entry.message = line;
        }
        entries << entry;
    }
    return entries;
}

} // namespace crashsafe
