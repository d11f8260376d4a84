#pragma once

// Fixture banks, what a bank reads as, and the progress saver run as a child
// process, for the crash and sharing tests.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace crashsafe {

QString password(); // the fixture banks' database password

// A bank with questions whose pictures span several pages (long values),
// a version row and, when `progress` is given, one progress row holding it
// (else an empty UserInfo table). Returns an error text, empty on success.
QString makeBank(const QString& path, std::optional<qint32> progress, int questions = 12,
                 bool withPrimaryKeys = false, bool withDesignerIndexes = false);

// What the program reads from a bank through the dataset layer.
struct BankState {
    QString error;                  // empty when the bank opened and every table read
    QString questions;              // pictures1 by the question select, digested
    QString version;                // VersionInfo by the version select
    std::optional<qint32> progress; // CompleteNum of the first UserInfo row
    bool progressRow = false;       // UserInfo has a row
    QString rowCountMismatch;       // a recorded row count or an index that disagrees with the rows
};
BankState readBank(const QString& path);

// The bank's bytes, read under the engine's shared lock so that no write is
// seen half done. Empty when the file cannot be read.
QByteArray lockedBytes(const QString& path);

// The whole file as it must be for each stored progress value: a bank whose
// progress row holds `first`, and the position of the value in the file
// (found by storing `second`, which differs from `first` in every byte).
class ProgressImages {
public:
    // Stores `first`, then `second` through the engine into the bank at
    // `path`, and leaves `first` stored again. Unless `indexed`, the two
    // files must differ in the value's four bytes only; an indexed value's
    // entry moves too, and only the two values' whole files are known.
    QString learn(const QString& path, qint32 first, qint32 second, bool indexed = false);
    QByteArray imageOf(qint32 value) const;
    qint32 valueIn(const QByteArray& bytes) const; // the progress as the bytes hold it
    int offset() const { return offset_; }

private:
    QByteArray base_;
    int offset_ = -1;
    std::map<qint32, QByteArray> whole_;
};

// Stores a value through the dataset layer as the program does; returns an
// error text, empty on success.
QString storeProgress(const QString& path, qint32 value);

// The saver executable, started with the password on its standard input.
QString saverPath();
void startSaver(QProcess& process, const QString& bank, const QStringList& options);

// One line of a saver log.
struct LogEntry {
    enum class Kind { Start, Done, Read, Fail };
    Kind kind = Kind::Fail;
    qint64 seq = -1;
    std::optional<qint64> value; // no value: a read of Null
    qint64 t0 = 0;
    qint64 t1 = 0;   // reads: the end of the read
    QString message; // failures
};
// Parses a log; a line that does not parse gives an entry of kind Fail.
QList<LogEntry> parseLog(const QByteArray& text);

} // namespace crashsafe
