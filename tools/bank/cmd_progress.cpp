/*
 * Shows the saved practice progress of a bank or stores a new one. runProgress parses the number
 * before it resolves the password or opens the bank, so a mistyped number fails with the bank
 * untouched. Showing opens the bank read-only; storing goes through storeProgress, which opens it
 * for update.
 */
#include "bank_contents.h"
#include "commands.h"
#include "console.h"
#include "password_source.h"

#include "tool_error.h"

#include "database/jet/error.h"
#include "questionbank/bank_records.h"
#include "questionbank/bank_schema.h"

#include <QRegularExpression>

namespace bank {

namespace {

// The pattern and the range test work together. The pattern refuses blanks, which toLongLong would
// accept, and limits the length; the range test then refuses 2147483648, which has ten digits but
// is one more than the largest 32-bit value.
qint32 parseProgress(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!digits.match(text).hasMatch() || !ok || n < INT32_MIN || n > INT32_MAX)
        throw UsageError(QStringLiteral("进度 \"%1\" 不是 32 位整数。").arg(text));
    return qint32(n);
}

// Stores the number the way the program does when a practice ends: into
// CompleteNum of the first progress row by key, or as a new row when the
// table has none.
void storeProgress(const QString& path, const BankPassword& password, qint32 value) {
    const auto db = openBank(path, jet::Database::Mode::Update, password);
    // Read through the same open database that is written below, as row.location says where in it
    // the value belongs.
    const ProgressRow row = readProgress(*db);
    const QString& table = questionbank::progressTable().name;
    const QString column = QString::fromLatin1(questionbank::column::completeNum);
    // Only the conversion and the write are wrapped in this message. Errors from opening the bank
    // or reading the row pass on with their own text.
    try {
        // Built from the type and size of the column, not as a fixed integer, so that the value
        // fits how CompleteNum is declared in this bank.
        const jet::Value stored =
            questionbank::progressValue(row.completeNumType, row.completeNumSize, value);
        // The location is used only when a row exists; without one, the new row is given just this
        // one column.
        if (row.exists)
            db->setValue(table, row.location, column, stored);
        else
            db->appendRow(table, column, stored);
    } catch (const std::exception& e) {
        throw ToolError(QStringLiteral("无法保存练习进度：%1").arg(QString::fromUtf8(e.what())));
    }
}

int runProgress(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    // Empty means show and set means store. An optional is needed because 0 and negative numbers
    // are valid progress values.
    std::optional<qint32> value;
    if (args.positional.size() > 1)
        value = parseProgress(args.positional.at(1));
    const BankPassword password =
        resolvePassword(args.value(QStringLiteral("--password-file")), path);
    if (value) {
        storeProgress(path, password, *value);
        printOut(QStringLiteral("已保存练习进度 %1。").arg(*value));
        return ExitOk;
    }
    const auto db = openBank(path, jet::Database::Mode::ReadOnly, password);
    printOut(displayText(readProgress(*db).completeNum));
    return ExitOk;
}

} // namespace

Command progressCommand() {
    Command c;
    c.name = QStringLiteral("progress");
    c.syntax.valueOptions = {QStringLiteral("--password-file")};
    // The second argument is what separates storing from showing, so the limits differ here.
    // Position 0 is read without a test and must stay required.
    c.syntax.minPositional = 1;
    c.syntax.maxPositional = 2;
    c.usage = QStringLiteral("chengxiu-bank progress BANK [N] [--password-file F]");
    c.help =
        QStringLiteral("不给 N 时显示保存的练习进度（%1 中 userid 最小的一行的 CompleteNum；\n"
                       "没有值时显示 (无)）。给出 N（32 位整数）时像程序结束练习时一样保存它：\n"
                       "写入这一行的 CompleteNum；表中没有行时添加一行。\n")
            .arg(questionbank::progressTable().name) +
        passwordHelp();
    c.run = runProgress;
    return c;
}

} // namespace bank
