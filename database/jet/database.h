#pragma once

#include "value.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace jet {

struct Column {
    QString name;
    ColumnType type = ColumnType::LongInteger;
    int size = 0;         // stored size in bytes (text: bytes, i.e. 2 x characters)
    bool indexed = false; // the column takes part in an index of the table
    bool autoNumber = false;
};

// Where a row is stored, so that it can be written in place later.
struct RowLocation {
    quint32 page = 0;
    int slot = -1;
    bool isValid() const { return slot >= 0; }
};

struct Row {
    RowLocation location;
    std::vector<Value> values; // one per column, in column order
};

struct Index {
    QString name;
    QStringList columns;
    bool primaryKey = false;
    bool unique = false;   // no two rows with one key (rows with a Null in it aside)
    bool required = false; // no Null in the key
};

// One entry of an index: the row it stands for and its key, decoded where
// the key's columns are integer columns (otherwise empty).
struct IndexEntryView {
    RowLocation row;
    std::vector<Value> key;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    std::vector<Row> rows;        // storage order, deleted rows skipped
    quint32 recordedRowCount = 0; // the row count the table's definition keeps

    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
};

// An open Access (Jet 3 / Jet 4) database file.
//
// Reading goes through libmdb; every call re-reads the file, so changes made
// by other processes are seen. Writing is our own page-level code, done under
// an advisory lock, flushed to disk before it reports success, and refused
// (file left byte for byte as it was) whenever it cannot be done exactly.
// A write that changes several pages goes through a rollback journal beside
// the file, so that a crash leaves all of its changes or none; a journal
// left by a crash is rolled back before the file is read or written again.
// Another program's lock is waited for at most lockWait, then the call
// throws jet::Error(Locked).
class Database {
public:
    // How long a read or a write waits for another program's lock (3 s
    // unless set). Applies to every database of the process.
    static void setLockWait(std::chrono::milliseconds wait);

    enum class Mode { ReadOnly, Update };

    // Opens and checks the file. The password is compared with the one kept
    // in the file's header; a database without a password accepts any.
    // Throws jet::Error.
    static std::unique_ptr<Database> open(const QString& path, Mode mode,
                                          const QString& password = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const;
    Mode mode() const;
    bool isJet4() const;

    QStringList tableNames() const;             // user tables only
    Table readTable(const QString& name) const; // throws NotFound for a missing table

    // The entries of an index in the order its pages hold them. Throws
    // NotFound for a missing table or index, Format for damaged index pages.
    std::vector<IndexEntryView> readIndex(const QString& table, const QString& index) const;

    // Sets an integer column (Byte, Integer, Long Integer) of one existing row
    // in place; no value means Null. The row's entries move in every index on
    // the column, in the same write. Throws Refused where that cannot be done
    // exactly (a key the index's rules forbid, an index page that cannot take
    // the change, a column the stored row does not hold, a page that does not
    // check out, read-only mode).
    void setInteger(const QString& table, const RowLocation& row, const QString& column,
                    std::optional<qint32> value);

    // Adds a row holding `value` in `column`, the next number in an AutoNumber
    // column and Null in every other column, and its entries in the table's
    // indexes. Refused (file unchanged) where a key would be Null or
    // duplicated against the index's rules, where a key's value cannot be
    // keyed here, or where a page the row or an entry must go on has no room
    // and cannot be split.
    RowLocation appendRow(const QString& table, const QString& column, std::optional<qint32> value);
    // The same with a value of the column's kind: Null, an integer, or a
    // text for a Text column.
    RowLocation appendRow(const QString& table, const QString& column, const Value& value);

    // Sets a Text column of one existing row in place (no value: Null); the
    // row's length changes, the rows after it on its page move, and its
    // entries move in every index on the column. Refused as setInteger is,
    // and where the text is longer than the column or the page has no room.
    void setText(const QString& table, const RowLocation& row, const QString& column,
                 const std::optional<QString>& value);

    // setInteger or setText, as the column is: a value of the column's kind,
    // or Null.
    void setValue(const QString& table, const RowLocation& row, const QString& column,
                  const Value& value);

    class Impl;

private:
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace jet
