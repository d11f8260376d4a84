/*
 * Builds password-protected fixture banks, stores progress values in them, and turns their
 * contents into text or bytes that tests can compare. The same password runs through creating,
 * reading and storing, and is also fed to the saver child process. ProgressImages is built on
 * storeProgress and lockedBytes: learn() has to succeed first, and after that imageOf() and
 * valueIn() convert between a progress value and the file's bytes. Exceptions from the bank code
 * are caught here and come back as text, so callers check an error string. parseLog turns the
 * saver's log lines into entries.
 */
#include "support_crashsafe.h"

#include "database/dataset/dataset.h"
#include "database/jet/database.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_records.h"
#include "questionbank/bank_schema.h"
#include "tests/testbanks/test_banks.h"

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
    // The size grows with n, from 4700 bytes for question 1 to 23400 for question 12.
    QByteArray bytes(3000 + 1700 * n, '\0');
    // The generator is seeded from n alone, so a question gets the same picture on every run and
    // two banks built alike can be compared. The state must not be zero, because shifts and xors
    // would then yield zeros forever.
    quint32 x = 2463534242u + quint32(n);
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return bytes;
}

// Reduces a value to a short text for comparison. Bytes become their length and SHA-1, which keeps
// a failed comparison readable even for a picture of many KB.
QString digest(const jet::Value& value) {
    if (value.isNull())
        return QStringLiteral("null");
    if (value.kind() == jet::Value::Kind::Bytes)
        return QStringLiteral("bytes:") + QString::number(value.toBytes().size()) +
               QLatin1Char(':') +
               QString::fromLatin1(
                   QCryptographicHash::hash(value.toBytes(), QCryptographicHash::Sha1).toHex());
    // The kind number in front keeps values of different kinds apart even when their text is the
    // same, such as the integer 1 and the text "1".
    return QString::number(int(value.kind())) + QLatin1Char(':') + value.asText();
}

// Gives one line per row, in the order the select returns them, with the digests of the named
// columns joined by a bar. A select without rows gives an empty string.
QString rowsOf(dataset::Connection& connection, const QString& select, const QStringList& columns) {
    dataset::Query query;
    query.setConnection(&connection);
    query.setSql(select);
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

QString makeBank(const QString& path, std::optional<qint32> progress, int questions,
                 bool withPrimaryKeys, bool withDesignerIndexes) {
    testbanks::BankRecipe recipe;
    recipe.withPrimaryKeys = withPrimaryKeys;
    recipe.withDesignerIndexes = withDesignerIndexes;
    for (int n = 1; n <= questions; ++n)
        recipe.questions.push_back({jet::Value::integer(10 * n), jet::Value::bytes(pictureOf(n)),
                                    jet::Value::text(QString(QChar(u'A' + (n - 1) % 4)))});
    recipe.versions.front().libraryVersion = jet::Value::text(QStringLiteral("20261216"));
    // The recipe's own progress rows are dropped first, so that without a given value the table
    // really ends up empty.
    recipe.progress.clear();
    if (progress)
        recipe.progress.push_back({jet::Value::integer(1), jet::Value::integer(*progress)});
    recipe.password = password();
    try {
        testbanks::writeBank(path, recipe);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

BankState readBank(const QString& path) {
    BankState state;
    try {
        const auto connection = questionbank::openBank(path, password());
        state.questions =
            rowsOf(*connection, questionbank::questionTable().selectText,
                   {QStringLiteral("sn"), QStringLiteral("pic"), QStringLiteral("answer")});
        state.version = rowsOf(*connection, questionbank::versionTable().selectText,
                               {QStringLiteral("VerID"), QStringLiteral("GroupName"),
                                QStringLiteral("LibraryVersion")});
        dataset::Query query;
        query.setConnection(connection.get());
        query.setSql(questionbank::progressTable().selectText);
        query.open();
        // Kept apart from the value, because an empty progress alone does not tell a missing row
        // from a row holding Null.
        state.progressRow = query.recordCount() > 0;
        state.progress = questionbank::readProgress(*connection);
        // The file is opened a second time below the dataset layer, since row counts and index
        // entries are checked against the rows themselves.
        const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly, password());
        for (const QString& name : db->tableNames()) {
            const jet::Table table = db->readTable(name);
            if (table.recordedRowCount != table.rows.size())
                state.rowCountMismatch += QStringLiteral("%1: %2 recorded, %3 rows; ")
                                              .arg(name)
                                              .arg(table.recordedRowCount)
                                              .arg(table.rows.size());
            for (const jet::Index& index : table.indexes) {
                const std::vector<jet::IndexEntryView> entries = db->readIndex(name, index.name);
                if (entries.size() != table.rows.size())
                    state.rowCountMismatch += QStringLiteral("%1.%2: %3 entries, %4 rows; ")
                                                  .arg(name, index.name)
                                                  .arg(entries.size())
                                                  .arg(table.rows.size());
                // An integer key is the value its row holds.
                for (const jet::IndexEntryView& entry : entries) {
                    if (entry.key.size() != std::size_t(index.columns.size()))
                        continue;
                    // An entry is paired with its row by page and slot, not by its position in the
                    // list; then each key column is compared with that row's value.
                    for (const jet::Row& row : table.rows) {
                        if (row.location.page != entry.row.page ||
                            row.location.slot != entry.row.slot)
                            continue;
                        for (int c = 0; c < index.columns.size(); ++c)
                            if (row.values[std::size_t(table.columnIndex(index.columns[c]))] !=
                                entry.key[std::size_t(c)])
                                state.rowCountMismatch +=
                                    QStringLiteral("%1.%2: an entry's key is not its row's value; ")
                                        .arg(name, index.name);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // Fields filled before the exception keep their contents, so error has to be looked at
        // before the rest of the state.
        state.error = QString::fromUtf8(e.what());
    }
    return state;
}

QByteArray lockedBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    // Without LOCK_NB this call waits until a holder of an exclusive lock lets go. If the lock
    // fails, nothing is read and the result stays empty.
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

QString ProgressImages::learn(const QString& path, qint32 first, qint32 second, bool indexed) {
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
    // The first differing byte is taken as the start of the value. This holds only if the lowest
    // bytes of the two values differ: 0x01020304 and 0x05060704 both begin with 04 in the file, so
    // the offset would come out one too high.
    offset_ = -1;
    for (int i = 0; i < base_.size(); ++i) {
        if (base_[i] != other[i]) {
            offset_ = i;
            break;
        }
    }
    // imageOf() patches base_ at offset_, so both must be set by now. Equality with the real
    // second file shows that nothing outside the four bytes moved.
    if (offset_ < 0 || (!indexed && imageOf(second) != other))
        return QStringLiteral("the write changed more than the value's four bytes");
    error = storeProgress(path, first);
    // Getting identical bytes back shows that the file depends on the stored value and not on how
    // many stores came before.
    if (error.isEmpty() && lockedBytes(path) != base_)
        return QStringLiteral("storing the first value again gave another file");
    if (indexed)
        whole_ = {{first, base_}, {second, other}};
    return error;
}

// Returns a whole file recorded by learn() if there is one, else base_ with the value written in,
// lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. Needs a successful learn(), as offset_
// is not checked here.
QByteArray ProgressImages::imageOf(qint32 value) const {
    const auto known = whole_.find(value);
    if (known != whole_.end())
        return known->second;
    QByteArray image = base_;
    const quint32 u = quint32(value);
    for (int i = 0; i < 4; ++i)
        image[offset_ + i] = char((u >> (8 * i)) & 0xff);
    return image;
}

// The reverse of the patching in imageOf(): 2C 01 00 00 gives 0x2C + 0x100 = 300. The result is
// also 0 when no offset is known or the bytes end before the value does.
qint32 ProgressImages::valueIn(const QByteArray& bytes) const {
    if (offset_ < 0 || bytes.size() < offset_ + 4)
        return 0;
    quint32 u = 0;
    // The cast to quint8 stops a byte above 0x7F from being sign-extended and filling the higher
    // bytes with ones.
    for (int i = 0; i < 4; ++i)
        u |= quint32(quint8(bytes[offset_ + i])) << (8 * i);
    return qint32(u);
}

QString storeProgress(const QString& path, qint32 value) {
    try {
        // The pointer from openBank is a temporary, released at the end of this statement, so
        // learn() reads the file only after that.
        questionbank::storeProgress(*questionbank::openBank(path, password()), value);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString saverPath() {
    return QStringLiteral(CHENGXIU_PROGRESS_SAVER);
}

void startSaver(QProcess& process, const QString& bank, const QStringList& options) {
    // Keeps the saver's usage and option errors on standard error out of standard output, which
    // carries "ready" and, without --log, the log itself.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(saverPath(), QStringList{bank} + options);
    // A failed start is not reported here; the caller sees it in the state of the process.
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
        // Clears ok on a bad number and never sets it again, so one check after all fields is
        // enough.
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
            // For "null" the value stays empty, which sets a read of Null apart from a read of 0.
            if (parts[1] != QLatin1String("null"))
                entry.value = number(parts[1]);
            entry.t0 = number(parts[2]);
            entry.t1 = number(parts[3]);
        } else {
            ok = false;
        }
        if (!ok) {
            // Fields already parsed are thrown away: "start 4 x 99" has set kind and seq before x
            // fails. The saver's own fail lines come this way too, so "fail 3 text" gives seq -1
            // and the whole line as message.
            entry = LogEntry();
            entry.message = line;
        }
        entries << entry;
    }
    return entries;
}

} // namespace crashsafe
