/*
 * Builds a new bank from a folder of pictures or from a question source file. buildCommand
 * declares the syntax and help and names runBuild as the code to run. runBuild turns the arguments
 * into a BuildRequest, settles the password, draws a source file into a temporary folder if one
 * was given, and hands the request to buildWithSettings. Warnings go to the error stream and the
 * report to standard output, while failures leave as exceptions.
 */
#include "bank_builder.h"
#include "commands.h"
#include "console.h"
#include "paired_build.h"
#include "password_source.h"
#include "source_rendering.h"

#include "tool_error.h"

#include "questionbank/bank_schema.h"
#include "questionbank/password_rule.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace bank {

namespace {

BuildRequest requestFrom(const ParsedArguments& args) {
    // Checked here because the syntax only says that -o takes a value, not that it must be given.
    if (!args.hasValue(QStringLiteral("-o")))
        throw UsageError(QStringLiteral("缺少 -o BANK（要生成的题库文件）。"));
    if (args.has(QStringLiteral("--no-password")) &&
        args.hasValue(QStringLiteral("--password-file")))
        throw UsageError(QStringLiteral("--no-password 和 --password-file 只能给一个。"));
    BuildRequest request;
    // Relies on the syntax below, which asks for exactly one positional argument.
    request.sourceDir = args.positional.at(0);
    request.output = args.value(QStringLiteral("-o"));
    request.force = args.has(QStringLiteral("--force"));
    // Group and version are replaced only when given; otherwise the defaults of BuildRequest
    // stand, 初级组 and today's date.
    if (args.hasValue(QStringLiteral("--group")))
        request.group = args.value(QStringLiteral("--group"));
    if (args.hasValue(QStringLiteral("--version")))
        request.version = args.value(QStringLiteral("--version"));
    return request;
}

int runBuild(const ParsedArguments& args) {
    BuildRequest request = requestFrom(args);
    // The output path matters because, with neither option given, the password comes from data.ini
    // in the bank's folder or is newly made for it. Settling it first means that a password error
    // shows before any picture is drawn.
    const NewBankPassword password =
        passwordForNewBank(args.value(QStringLiteral("--password-file")),
                           args.has(QStringLiteral("--no-password")), request.output);
    request.password = password.password;
    // A question source is drawn into a temporary folder first.
    QTemporaryDir rendered;
    // Stays empty for a folder, and then nothing is printed for it at the end.
    QString leftOut;
    // A path that does not exist is not a file either, so it goes on to the build as if it were a
    // folder.
    if (QFileInfo(request.sourceDir).isFile()) {
        if (!rendered.isValid())
            throw ToolError(QStringLiteral("无法建立临时文件夹。"));
        const authoring::RenderedSource source =
            renderReporting(request.sourceDir, formatOption(args));
        leftOut = leftOutReport(source);
        writeRenderedFolder(source, rendered.filePath(QStringLiteral("questions")));
        // From here on the build sees an ordinary folder. `rendered` is declared outside this
        // block because its destructor deletes the folder, which must last until the build has
        // read it.
        request.sourceDir = rendered.filePath(QStringLiteral("questions"));
    } else if (args.hasValue(QStringLiteral("--format"))) {
        // Refused instead of ignored, since a folder's pictures are already drawn and the option
        // could have no effect.
        throw UsageError(QStringLiteral("--format 只用于题目文件，不用于文件夹。"));
    }
    // writeSettings passes on whether a data.ini has to be written along with the bank.
    const BuildResult result = buildWithSettings(request, password.writeSettings);
    // Warnings do not change the exit code: a bank with answers that check would refuse is still
    // built and ends with ExitOk.
    for (const QString& warning : result.warnings)
        printErr(warning);
    for (const QString& line : builtReport(request, result))
        printOut(line);
    // Printed last, after the report on the bank.
    if (!leftOut.isEmpty())
        printOut(leftOut);
    return ExitOk;
}

} // namespace

Command buildCommand() {
    Command c;
    c.name = QStringLiteral("build");
    // These names must match the ones requestFrom and runBuild ask for, and an option that takes a
    // value belongs here, not among the flags.
    c.syntax.valueOptions = {QStringLiteral("-o"), QStringLiteral("--password-file"),
                             QStringLiteral("--group"), QStringLiteral("--version"),
                             QStringLiteral("--format")};
    c.syntax.flags = {QStringLiteral("--force"), QStringLiteral("--no-password")};
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    c.usage =
        QStringLiteral("chengxiu-bank build DIR|SOURCE -o BANK [--password-file F | --no-password] "
                       "[--group TEXT] [--version TEXT] [--force] [--format F]");
    // The three table names are filled in by one call, so none is searched for place markers. Each
    // later arg takes the lowest marker left, %4 for the longest password allowed and then %5 for
    // the length of a new one, so their order matters. The format help is added after that and is
    // not searched either.
    c.help = QStringLiteral(
                 "用 DIR/answers.csv 和它列出的 PNG 图片生成一个新题库：表 %1（sn、pic、\n"
                 "answer）、%2（VerID、GroupName、LibraryVersion）和 %3（userid、\n"
                 "CompleteNum，一行，练习进度为 1）。\n"
                 "\n"
                 "answers.csv：UTF-8，RFC 4180 格式，第一行为 sn,file,answer；sn 为整数，不可\n"
                 "重复；file 为 DIR 中的图片文件名（空表示没有图片）；answer 不加引号的空值\n"
                 "表示没有答案 (Null)，\"\" 表示空文字，空格和大小写按原样保存。\n"
                 "\n"
                 "  -o BANK             要生成的题库文件。\n"
                 "  --group TEXT        组别，默认为 初级组。\n"
                 "  --version TEXT      版本，默认为今天的日期 (yyyyMMdd)。\n"
                 "  --force             覆盖已有的文件（否则拒绝）。\n"
                 "  --password-file F   数据库密码取自 F：F 是 data.ini 时取其中的 [bank]\n"
                 "                      DatabasePassword，否则取 F 的第一行。密码最多 %4 个\n"
                 "                      字符，不能有分号 (;) 和控制字符：程序无法用这样的\n"
                 "                      密码打开题库，所以不会生成。\n"
                 "  --no-password       不设数据库密码。\n"
                 "\n"
                 "两个都没有给出时，取 BANK 所在文件夹里 data.ini 的密码；那里没有 data.ini\n"
                 "时，生成一个新的密码（%5 个小写字母和数字），写进 BANK 旁边新建的\n"
                 "data.ini（CRLF 换行）：程序要把题库和 data.ini 放在一起才能打开题库。\n"
                 "用 --password-file 时，data.ini 要自己写好。\n"
                 "\n"
                 "answers.csv 里有 check 会拒绝的答案（不是 A、B、C、D 之一）时，每个各提醒一行。\n"
                 "\n"
                 "题库先写到目标文件夹里的临时文件，完成后才改名为 BANK；失败时不留下任何文件。\n"
                 "\n"
                 "给出的不是文件夹而是题目文件 SOURCE 时，先像 render 那样把题目画成图片\n"
                 "（放在临时文件夹里），再生成题库；--format 指定题目文件的格式。\n"
                 "\n")
                 .arg(questionbank::questionTable().name, questionbank::versionTable().name,
                      questionbank::progressTable().name)
                 .arg(questionbank::kMaxPasswordLength)
                 .arg(questionbank::kNewPasswordLength) +
             sourceFormatHelp();
    c.run = runBuild;
    return c;
}

} // namespace bank
