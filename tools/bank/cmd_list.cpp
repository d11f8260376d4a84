/*
 * Lists the questions of a bank with their key, answer and picture data, as text lines or as one
 * JSON array. runList reads all the questions first, inspects each picture once and gives the
 * result to questionJson or questionLine, so both forms rest on the same facts. It does not judge
 * the bank: odd answers and unusable pictures are shown as they are, and the exit code stays
 * ExitOk.
 */
#include "bank_contents.h"
#include "commands.h"
#include "console.h"
#include "json_output.h"
#include "password_source.h"
#include "picture_info.h"
#include "picture_problems.h"

#include "tool_error.h"

namespace bank {

namespace {

// Keeps the key as it is stored: an integer 7 becomes the number 7, the text "007" stays the
// string "007", and null stays null.
QJsonValue jsonKey(const jet::Value& v) {
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (v.kind() == jet::Value::Kind::Integer)
        return QJsonValue(v.toInteger());
    return QJsonValue(v.asText());
}

OrderedObject questionJson(const Question& q, const PictureInfo& pic) {
    // Two separate conditions decide which fields are null. The size needs a PNG, while the byte
    // count and hash need only a value that is not null, so an invalid picture has bytes and
    // sha256 but no width or height.
    const bool png = !pic.png.isEmpty();
    const bool stored = pic.kind != PictureInfo::Kind::Null;
    return OrderedObject{
        {QStringLiteral("number"), QJsonValue(q.number)},
        {QStringLiteral("sn"), jsonKey(q.sn)},
        {QStringLiteral("answer"),
         q.answer.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.answer.asText())},
        {QStringLiteral("picture"), QJsonValue(pic.kindName())},
        {QStringLiteral("width"), png ? QJsonValue(pic.width) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("height"), png ? QJsonValue(pic.height) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("bytes"),
         stored ? QJsonValue(qint64(pic.bytes.size())) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("sha256"),
         stored ? QJsonValue(pic.sha256()) : QJsonValue(QJsonValue::Null)},
    };
}

QString questionLine(const Question& q, const PictureInfo& pic) {
    // The quotes make blanks and empty answers visible: "B " differs from "B", and "" differs from
    // the (无) of a null answer.
    QString answer = q.answer.isNull() ? QStringLiteral("(无)")
                                       : QLatin1Char('"') + q.answer.asText() + QLatin1Char('"');
    // The number is padded to four places, so 7 takes the same width as 1234. The three texts go
    // in through one arg() call, so an answer that itself contains %4 is printed as it stands.
    QString line = QStringLiteral("%1  sn=%2  答案=%3  图片=%4")
                       .arg(q.number, 4)
                       .arg(displayText(q.sn), answer, pic.kindName());
    if (!pic.png.isEmpty())
        line += QStringLiteral(" %1x%2").arg(pic.width).arg(pic.height);
    if (pic.kind != PictureInfo::Kind::Null)
        line += QStringLiteral("  %1 字节  sha256=%2").arg(pic.bytes.size()).arg(pic.sha256());
    return line;
}

int runList(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    const auto db = openBank(path, jet::Database::Mode::ReadOnly,
                             resolvePassword(args.value(QStringLiteral("--password-file")), path));
    const std::vector<Question> questions = readQuestions(*db);
    const bool json = args.has(QStringLiteral("--json"));
    // JSON objects are collected because they form one array, written after the loop. Text lines
    // are printed as the loop goes.
    std::vector<OrderedObject> array;
    OleWrappedCount wrapped;
    for (const Question& q : questions) {
        // Header is enough here and spares decoding each picture, so png in the list does not
        // prove that the picture decodes completely.
        const PictureInfo pic = inspectPicture(q.picture, PngJudgement::Header);
        wrapped.add(pic);
        if (json)
            array.push_back(questionJson(q, pic));
        else
            printOut(questionLine(q, pic));
    }
    // With no questions the collected array is still written, so --json gives an empty array and
    // not empty output.
    if (json)
        writeOut(toJson(array));
    // Printed last and to the error output, so the advice does not mix with the list or the JSON.
    for (const QString& line : oleWrappedAdvice(wrapped, path, true))
        printErr(line);
    return ExitOk;
}

} // namespace

Command listCommand() {
    Command c;
    c.name = QStringLiteral("list");
    c.syntax.valueOptions = {QStringLiteral("--password-file")};
    c.syntax.flags = {QStringLiteral("--json")};
    // runList takes positional 0 without testing the size, so the minimum must stay at 1.
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    c.usage = QStringLiteral("chengxiu-bank list BANK [--json] [--password-file F]");
    c.help =
        QStringLiteral("按题号（sn 从小到大）列出每道题：题号、sn、答案（按原样）、图片类型\n"
                       "（png、empty 空、null 无、invalid 无效；用 Access“插入对象”放进去、外面\n"
                       "包着 OLE 数据的图片里面是 PNG 时为 ole-png，否则为 ole）、PNG 的宽和高、\n"
                       "存储的字节数和 SHA-256。宽和高取自 PNG 文件头，图片不解码：以 PNG 文件头\n"
                       "开始、以 IEND 结束、尺寸在程序允许的范围内的图片算 png。图片能否完整解码\n"
                       "由 check 检查。\n"
                       "\n"
                       "  --json    以 JSON 数组输出，每题一个对象，键为 number、sn、answer、\n"
                       "            picture、width、height、bytes、sha256。\n") +
        passwordHelp();
    c.run = runList;
    return c;
}

} // namespace bank
