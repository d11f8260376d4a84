// chengxiu-bank: makes, inspects and checks question banks (data.dat).

#include "commands.h"
#include "console.h"
#include "dropped_file.h"
#include "qt_messages.h"
#include "tool_error.h"

#include "database/jet/error.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <vector>

namespace bank {

QString passwordHelp() {
    return QStringLiteral(
        "\n"
        "  --password-file F   数据库密码取自文件 F：F 是 data.ini 时取其中 [bank] 组的\n"
        "                      DatabasePassword，否则取 F 的第一行。没有给出时取题库所在\n"
        "                      文件夹里 data.ini 的密码；都没有时不用密码（题库有密码时\n"
        "                      就说缺少 data.ini）。\n"
        "\n"
        "退出码：0 成功，1 发现问题或操作被拒绝，2 用法错误。\n");
}

namespace {

// The order here is the order of the lines in overallUsage.
std::vector<Command> allCommands() {
    return {infoCommand(),  listCommand(),     exportCommand(), renderCommand(),
            buildCommand(), progressCommand(), checkCommand(),  parseCommand()};
}

QString overallUsage(const std::vector<Command>& commands) {
    QString text = QStringLiteral("用法：\n");
    for (const Command& c : commands)
        text += QStringLiteral("  ") + c.usage + QLatin1Char('\n');
    text += QStringLiteral("  chengxiu-bank SOURCE\n");
    text += QStringLiteral("\n每个命令都可加 --help 查看说明。数据库密码从不在命令行上给出。\n"
                           "只给出一个题目文件 SOURCE 时（在资源管理器里把题目文件拖到\n"
                           "chengxiu-bank.exe 上也是这样），把题目画成图片，在 SOURCE 旁边新建\n"
                           "文件夹“SOURCE 名-题库”，放入题库 data.dat（新的数据库密码）、data.ini\n"
                           "和校对页。");
    return text;
}

// Maps each outcome to an exit code: a UsageError prints the message with the command's usage line
// and gives ExitUsage, the other caught exceptions give ExitProblem, and otherwise run() decides.
// A UsageError thrown by run() itself is treated like one from parsing.
int runCommand(const Command& command, const QStringList& arguments) {
    try {
        const ParsedArguments args = parseArguments(arguments, command.syntax);
        // Checked before run(), so a command never sees a request for help and need not test for
        // it.
        if (args.help) {
            printOut(QStringLiteral("用法：") + command.usage + QLatin1Char('\n'));
            writeOut(command.help.toUtf8());
            return ExitOk;
        }
        return command.run(args);
    } catch (const UsageError& e) {
        printErr(e.text());
        printErr(QStringLiteral("用法：") + command.usage);
        return ExitUsage;
    } catch (const ToolError& e) {
        printErr(e.text());
        return ExitProblem;
    } catch (const jet::Error& e) {
        printErr(QString::fromUtf8(e.what()));
        return ExitProblem;
    } catch (const std::exception& e) {
        printErr(QStringLiteral("出错：%1").arg(QString::fromUtf8(e.what())));
        return ExitProblem;
    }
}

} // namespace

} // namespace bank

int main(int argc, char* argv[]) {
#ifndef Q_OS_WIN
    // Drawing questions needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Comes before the application object, so it is already in effect while QGuiApplication starts
    // up.
    bank::silenceQtMessages();
    QGuiApplication app(argc, argv);
    const std::vector<bank::Command> commands = bank::allCommands();
    // Drops the program's own name.
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        bank::printErr(bank::overallUsage(commands));
        return bank::ExitUsage;
    }
    // What stays in the list belongs to the command: "info a.dat --json" gives the name "info" and
    // leaves "a.dat" and "--json" for parseArguments.
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        bank::printOut(bank::overallUsage(commands));
        return bank::ExitOk;
    }
    // Command names win over files: with a file called "list" in the current folder, "list" still
    // runs the command, while "./list" matches no command and goes on to the dropped-file case.
    for (const bank::Command& c : commands) {
        if (c.name == name)
            return bank::runCommand(c, arguments);
    }
    // A question file dropped onto the tool in Explorer.
    if (arguments.isEmpty() && QFileInfo(name).isFile())
        return bank::runDroppedFile(name);
    // A file name followed by further arguments ends here too, since a dropped file must be the
    // only argument.
    bank::printErr(QStringLiteral("不认识的命令 %1。").arg(name));
    bank::printErr(bank::overallUsage(commands));
    return bank::ExitUsage;
}
