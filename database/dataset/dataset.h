#pragma once

// A small dataset layer in the manner of the ADO components the window code
// was designed around: a connection, queries on fixed select texts, and a
// client-side cursor holding the whole result.

#include "cursor.h"

#include "database/jet/database.h"

#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dataset {

// Raised by every operation below; the message is shown to the user as it is.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A select text a query may run, and what it reads: the whole table, rows in
// ascending order of the key column. Only these exact texts are run; nothing
// else is ever read as a command.
struct SelectText {
    QString text;
    QString table;
    QString keyColumn;
};

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* owner = nullptr);
    ~Connection() override;

    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;...;
    //  Jet OLEDB:Database Password=<password>". Only allowed while closed.
    // The bank opens for writing when the file can be written and the text
    // holds no "Mode=Read"; otherwise for reading only, and posts then fail.
    void setConnectionString(const QString& text);
    void setLoginPrompt(bool on);
    bool loginPrompt() const;

    void open();  // Connected := true; throws DatabaseError
    void close(); // does nothing when closed
    bool connected() const;

    // The select texts queries on this connection may run.
    void setSelectTexts(std::vector<SelectText> texts);
    const SelectText* selectText(const QString& text) const; // nullptr for any other text

    jet::Database& database() const; // throws DatabaseError when not connected

private:
    QString connectionString_;
    bool loginPrompt_ = true;
    std::vector<SelectText> selectTexts_;
    std::unique_ptr<jet::Database> db_;
};

class Query;

// A column of the current row, read or written through its query.
class Field {
public:
    Field(Query* query, int column) : query_(query), column_(column) {}
    QString name() const;
    jet::Value value() const; // Null when the query has no current row
    bool isNull() const { return value().isNull(); }
    QString asString() const;   // the value as text; "" for Null
    qint32 asInteger() const;   // 0 for Null; throws DatabaseError when not an integer
    QByteArray asBytes() const; // blob contents, the caller's to keep; empty for Null
    // The blob contents as a value of bytes, without copying a picture out of
    // the query's result: read them with bytesInPlace() while the value lives.
    jet::Value asBlob() const;
    void setInteger(qint32 v);          // only while editing; throws DatabaseError otherwise
    void setText(const QString& v);     // likewise, for a Text field
    void setValue(const jet::Value& v); // likewise: an integer, a text or Null, as the field is
    jet::ColumnType type() const;
    int size() const; // stored size in bytes (Text: 2 bytes a character)

private:
    Query* query_;
    int column_;
};

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* owner = nullptr);
    ~Query() override;

    void setConnection(Connection* c);
    Connection* connection() const;

    void clearSql();
    void setSql(const QString& text); // must be one of the connection's select texts when opened
    QString sql() const;

    // Runs the select, fetches every row and puts the cursor on the first
    // row as first() does; does nothing when open. Throws DatabaseError (and
    // leaves the query closed) for another select text, a closed connection,
    // a missing table or key column.
    void open();
    void close(); // does nothing when closed; afterwards BOF and EOF are both set
    bool active() const;

    // Cursor. Each throws the closed-dataset error when the query is not open.
    void first();
    int moveBy(int distance); // returns rows actually moved
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    int recNo() const; // 1-based position of the current row, 0 when none

    Field fieldByName(const QString& name); // throws DatabaseError for an unknown column

    // Editing: Edit on a query without rows starts a new row; Post writes to
    // the bank at once; Cancel drops the pending change. A failed Post leaves
    // the edit pending. Moving the cursor while editing posts first.
    void edit();
    void post();
    void cancel();
    bool editing() const;

private:
    friend class Field;
    jet::Value currentValue(int column) const;
    void setPendingValue(int column, const jet::Value& value);
    void requireActive() const;
    void postNewRow(jet::Database& db);
    void postChangedRow(jet::Database& db);

    Connection* connection_ = nullptr;
    QString sql_;
    bool active_ = false;
    Cursor cursor_;
    jet::Table table_; // rows in the select's order
    int keyColumn_ = -1;

    enum class EditState { None, Edit, Insert };
    EditState editState_ = EditState::None;
    std::vector<std::pair<int, jet::Value>> pending_;
};

} // namespace dataset
