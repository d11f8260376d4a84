#include "bank_contents.h"

#include "jet/error.h"
#include "tool_error.h"

#include <algorithm>
#include <cmath>

namespace bank {

const char* const kQuestionTable = "pictures1";
const char* const kVersionTable = "VersionInfo";
const char* const kProgressTable = "UserInfo";

namespace {

bool isNumber(const jet::Value& v) {
    return v.kind() == jet::Value::Kind::Integer || v.kind() == jet::Value::Kind::Real ||
           v.kind() == jet::Value::Kind::Boolean;
}

double numberOf(const jet::Value& v) {
    return v.kind() == jet::Value::Kind::Real ? v.toReal() : double(v.toInteger());
}

int compareKeys(const jet::Value& a, const jet::Value& b) {
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (a.kind() == jet::Value::Kind::Integer && b.kind() == jet::Value::Kind::Integer)
        return a.toInteger() < b.toInteger() ? -1 : (a.toInteger() > b.toInteger() ? 1 : 0);
    if (isNumber(a) && isNumber(b)) {
        const double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == jet::Value::Kind::DateTime && b.kind() == jet::Value::Kind::DateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    const int byText = QString::compare(a.asText(), b.asText(), Qt::CaseInsensitive);
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

QString tableName(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

std::unique_ptr<jet::Database> openBank(const QString& path, jet::Database::Mode mode,
                                        const QString& password) {
    try {
        return jet::Database::open(path, mode, password);
    } catch (const jet::Error& e) {
        if (e.kind() == jet::Error::Kind::Password)
            throw ToolError(QStringLiteral("无法打开题库 %1：数据库密码不对。").arg(path));
        throw ToolError(
            QStringLiteral("无法打开题库 %1：%2").arg(path, QString::fromUtf8(e.what())));
    }
}

bool hasTable(const jet::Database& db, const QString& name) {
    const QStringList names = db.tableNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

jet::Table readTableWith(const jet::Database& db, const QString& table,
                         const QStringList& columns) {
    if (!hasTable(db, table))
        throw ToolError(QStringLiteral("题库中没有表 %1。").arg(table));
    jet::Table t;
    try {
        t = db.readTable(table);
    } catch (const jet::Error& e) {
        throw ToolError(
            QStringLiteral("无法读取表 %1：%2").arg(table, QString::fromUtf8(e.what())));
    }
    for (const QString& column : columns) {
        if (t.columnIndex(column) < 0)
            throw ToolError(QStringLiteral("表 %1 中没有列 %2。").arg(table, column));
    }
    return t;
}

std::vector<int> rowsInKeyOrder(const jet::Table& table, int keyColumn) {
    std::vector<int> order(table.rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return compareKeys(table.rows[size_t(x)].values[size_t(keyColumn)],
                           table.rows[size_t(y)].values[size_t(keyColumn)]) < 0;
    });
    return order;
}

std::vector<Question> readQuestions(const jet::Database& db) {
    const jet::Table t =
        readTableWith(db, tableName(kQuestionTable),
                      {QStringLiteral("sn"), QStringLiteral("pic"), QStringLiteral("answer")});
    const int sn = t.columnIndex(QStringLiteral("sn"));
    const int pic = t.columnIndex(QStringLiteral("pic"));
    const int answer = t.columnIndex(QStringLiteral("answer"));
    std::vector<Question> questions;
    int number = 0;
    for (int index : rowsInKeyOrder(t, sn)) {
        const jet::Row& row = t.rows[size_t(index)];
        Question q;
        q.number = ++number;
        q.sn = row.values[size_t(sn)];
        q.picture = row.values[size_t(pic)];
        q.answer = row.values[size_t(answer)];
        questions.push_back(q);
    }
    return questions;
}

VersionLine readVersion(const jet::Database& db) {
    const jet::Table t = readTableWith(
        db, tableName(kVersionTable),
        {QStringLiteral("VerID"), QStringLiteral("GroupName"), QStringLiteral("LibraryVersion")});
    VersionLine line;
    const std::vector<int> order = rowsInKeyOrder(t, t.columnIndex(QStringLiteral("VerID")));
    if (!order.empty()) {
        const jet::Row& row = t.rows[size_t(order.front())];
        line.group = row.values[size_t(t.columnIndex(QStringLiteral("GroupName")))];
        line.version = row.values[size_t(t.columnIndex(QStringLiteral("LibraryVersion")))];
    }
    return line;
}

ProgressRow readProgress(const jet::Database& db) {
    const jet::Table t = readTableWith(db, tableName(kProgressTable),
                                       {QStringLiteral("userid"), QStringLiteral("CompleteNum")});
    ProgressRow progress;
    const std::vector<int> order = rowsInKeyOrder(t, t.columnIndex(QStringLiteral("userid")));
    if (!order.empty()) {
        const jet::Row& row = t.rows[size_t(order.front())];
        progress.exists = true;
        progress.location = row.location;
        progress.completeNum = row.values[size_t(t.columnIndex(QStringLiteral("CompleteNum")))];
    }
    return progress;
}

QString displayText(const jet::Value& value) {
    return value.isNull() ? QStringLiteral("(无)") : value.asText();
}

} // namespace bank
