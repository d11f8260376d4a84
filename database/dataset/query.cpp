/*
 * Runs a known select by reading its whole table into memory, sorting it by the key column and
 * moving a cursor over the result. Reads are served from that copy, with pending edits laid over
 * the current row, and the connection is needed again just for saving. edit() starts a change,
 * setPendingValue() collects its values, and post() writes them to the bank and into the copy, so
 * the two stay in step without a new read.
 */
#include "dataset.h"

#include "engine_messages.h"
#include "row_order.h"

#include "database/jet/integer_columns.h"

#include <algorithm>

namespace dataset {

namespace {

const char* const kClosedDataset = "无法对已关闭的数据集进行此操作。";

std::string text(const QString& s) {
    return s.toStdString();
}

} // namespace

Query::Query(QObject* owner) : QObject(owner) {}

Query::~Query() = default;

// The connection is not owned, and must stay alive for as long as the query may open or post.
void Query::setConnection(Connection* c) {
    if (active_)
        throw DatabaseError("查询已经打开，不能更换连接。");
    connection_ = c;
}

Connection* Query::connection() const {
    return connection_;
}

void Query::clearSql() {
    sql_.clear();
}

// The text is checked in open(), so changing it on an open query leaves the loaded rows as they
// are.
void Query::setSql(const QString& text) {
    sql_ = text;
}

QString Query::sql() const {
    return sql_;
}

void Query::open() {
    if (active_)
        return;
    try {
        if (!connection_)
            throw DatabaseError("题库连接没有打开，无法打开查询。");
        const SelectText* target = connection_->selectText(sql_);
        if (!target)
            throw DatabaseError("不支持这条查询语句。");
        if (!connection_->connected())
            throw DatabaseError("题库连接没有打开，无法打开查询。");

        // Filled and checked as a local, so that the members change only once nothing is left to
        // reject.
        jet::Table table;
        try {
            table = connection_->database().readTable(target->table);
        } catch (const jet::Error& error) {
            if (error.kind() == jet::Error::Kind::NotFound)
                throw DatabaseError(text("题库中缺少数据表 " + target->table + "。"));
            throw DatabaseError(messageForOpenFailure(error));
        }
        const int key = table.columnIndex(target->keyColumn);
        if (key < 0)
            throw DatabaseError(
                text("数据表 " + target->table + " 中缺少字段 " + target->keyColumn + "。"));
        // The sort and currentValue() index a row's values by column without checking, so a short
        // row must be refused here.
        for (const jet::Row& row : table.rows) {
            if (row.values.size() != table.columns.size())
                throw DatabaseError(text("数据表 " + target->table + " 的记录不完整。"));
        }
        // Stable, so rows with equal keys keep the order in which the table was read.
        std::stable_sort(table.rows.begin(), table.rows.end(),
                         [key](const jet::Row& a, const jet::Row& b) {
                             return keyLess(a.values[size_t(key)], b.values[size_t(key)]);
                         });

        table_ = std::move(table);
        keyColumn_ = key;
        editState_ = EditState::None;
        pending_.clear();
        active_ = true;
        cursor_.open(int(table_.rows.size()));
    } catch (...) {
        close();
        // close() returns at once on a query that is not active, so the cursor is closed
        // separately to set both BOF and EOF after a failed open.
        cursor_.close();
        throw;
    }
}

void Query::close() {
    if (!active_) {
        return;
    }
    active_ = false;
    table_ = jet::Table();
    keyColumn_ = -1;
    editState_ = EditState::None;
    pending_.clear();
    cursor_.close();
}

bool Query::active() const {
    return active_;
}

void Query::requireActive() const {
    if (!active_)
        throw DatabaseError(kClosedDataset);
}

// Moving away from a row being edited saves the edit first, as a client-side
// dataset does.
void Query::first() {
    // When post() throws, the cursor has not moved yet and the edit is still pending.
    requireActive();
    if (editing())
        post();
    cursor_.first();
}

int Query::moveBy(int distance) {
    requireActive();
    // A distance of 0 leaves the edit pending. Any other distance posts first, even when the
    // cursor then cannot move because it is already at that end.
    if (editing() && distance != 0)
        post();
    return cursor_.moveBy(distance);
}

bool Query::bof() const {
    return cursor_.bof();
}

bool Query::eof() const {
    return cursor_.eof();
}

int Query::recordCount() const {
    requireActive();
    return cursor_.rowCount();
}

int Query::recNo() const {
    // Without a current row the cursor holds -1, which gives 0.
    return active_ ? cursor_.current() + 1 : 0;
}

Field Query::fieldByName(const QString& name) {
    // A closed query has no columns, so it gives the same error as an unknown name.
    const int column = active_ ? table_.columnIndex(name) : -1;
    if (column < 0)
        throw DatabaseError(text("找不到字段 " + name + "。"));
    return Field(this, column);
}

jet::Value Query::currentValue(int column) const {
    requireActive();
    if (column < 0 || size_t(column) >= table_.columns.size())
        throw DatabaseError("字段已经不属于这个查询。");
    // Pending values come first, so a field reads back what was just set although it is not saved
    // yet. In a new row, columns not set so far are Null.
    if (editState_ != EditState::None) {
        for (const auto& [pendingColumn, value] : pending_) {
            if (pendingColumn == column)
                return value;
        }
        if (editState_ == EditState::Insert)
            return jet::Value();
    }
    const int row = cursor_.current();
    if (row < 0 || size_t(row) >= table_.rows.size())
        return jet::Value();
    return table_.rows[size_t(row)].values[size_t(column)];
}

void Query::setPendingValue(int column, const jet::Value& value) {
    requireActive();
    if (editState_ == EditState::None)
        throw DatabaseError("数据集不在编辑状态，不能修改字段。");
    const jet::Column& def = table_.columns[size_t(column)];
    // Null and blob values pass both type checks here.
    if (value.kind() == jet::Value::Kind::Integer && !jet::isIntegerColumn(def.type))
        throw DatabaseError(text("字段 " + def.name + " 不是整数字段。"));
    if (value.kind() == jet::Value::Kind::Text && def.type != jet::ColumnType::Text)
        throw DatabaseError(text("字段 " + def.name + " 不是文本字段。"));
    // Each column has at most one entry, and setting it again keeps its place; postNewRow() relies
    // on the first entry to create the row.
    for (auto& entry : pending_) {
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    }
    pending_.emplace_back(column, value);
}

void Query::edit() {
    requireActive();
    // A second edit() keeps the values already pending.
    if (editState_ != EditState::None)
        return;
    // A new row is started only when there is no current row.
    editState_ = cursor_.current() >= 0 ? EditState::Edit : EditState::Insert;
    pending_.clear();
}

bool Query::editing() const {
    return editState_ != EditState::None;
}

void Query::cancel() {
    editState_ = EditState::None;
    pending_.clear();
}

void Query::post() {
    requireActive();
    if (editState_ == EditState::None)
        throw DatabaseError("数据集不在编辑状态，没有可保存的修改。");
    if (!connection_)
        throw DatabaseError("题库连接没有打开，无法保存。");
    // Throws DatabaseError when the connection has been closed, which also leaves the edit
    // pending.
    jet::Database& db = connection_->database();
    try {
        if (editState_ == EditState::Insert)
            postNewRow(db);
        else
            postChangedRow(db);
    } catch (const jet::Error& error) {
        // The edit stays pending so that the caller can cancel it.
        throw DatabaseError(messageForWriteFailure(error));
    }
    editState_ = EditState::None;
    pending_.clear();
}

void Query::postChangedRow(jet::Database& db) {
    jet::Row& row = table_.rows[size_t(cursor_.current())];
    for (const auto& [column, value] : pending_) {
        // Each value goes to the bank first and is cached only after that succeeded, so a write
        // that throws leaves the cached value of its column as it was.
        db.setValue(table_.name, row.location, table_.columns[size_t(column)].name, value);
        row.values[size_t(column)] = value;
    }
}

void Query::postNewRow(jet::Database& db) {
    jet::Row row;
    row.values.resize(table_.columns.size());
    if (pending_.empty()) {
        // appendRow() needs a column to name, so with nothing pending the first one is given
        // without a value.
        row.location = db.appendRow(table_.name, table_.columns.front().name, std::nullopt);
    } else {
        const auto& [firstColumn, firstValue] = pending_.front();
        // The append carries the first pending value and yields the location that the writes of
        // the remaining values need.
        row.location =
            db.appendRow(table_.name, table_.columns[size_t(firstColumn)].name, firstValue);
        row.values[size_t(firstColumn)] = firstValue;
        for (size_t i = 1; i < pending_.size(); ++i) {
            const auto& [column, value] = pending_[i];
            db.setValue(table_.name, row.location, table_.columns[size_t(column)].name, value);
            row.values[size_t(column)] = value;
        }
    }
    // Keep the cached rows in the select's order.
    const jet::Value& key = row.values[size_t(keyColumn_)];
    // An equal key goes after those already there, as the stable sort in open() would place it.
    // The key refers into the new row, so the search has to finish before that row is moved into
    // the table.
    const auto at = std::upper_bound(table_.rows.begin(), table_.rows.end(), key,
                                     [this](const jet::Value& k, const jet::Row& r) {
                                         return keyLess(k, r.values[size_t(keyColumn_)]);
                                     });
    const int index = int(at - table_.rows.begin());
    table_.rows.insert(at, std::move(row));
    // Called after the insert, so that the cursor's row count and current row match the table
    // again.
    cursor_.rowInsertedAt(index);
}

} // namespace dataset
