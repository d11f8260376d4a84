// chengxiu-bank: makes, inspects and checks question banks (data.dat).

#include "commands.h"
#include "console.h"
#include "tool_error.h"

#include "jet/error.h"

#include <QGuiApplication>
#include <vector>

namespace bank {

QString passwordHelp() {
    return QStringLiteral(
        "\n"
        "  --password-file F   数据库密码取文件 F 的第一行；没有给出时取题库所在文件夹里\n"
        "                      data.ini 的 [bank] DatabasePassword；都没有时不用密码。\n"
        "\n"
        "退出码：0 成功，1 发现问题或操作被拒绝，2 用法错误。\n");
}

namespace {

std::vector<Command> allCommands() {
    return {infoCommand(),  listCommand(),     exportCommand(), renderCommand(),
            buildCommand(), progressCommand(), checkCommand(),  parseCommand()};
}

QString overallUsage(const std::vector<Command>& commands) {
    QString text = QStringLiteral("用法：\n");
    for (const Command& c : commands)
        text += QStringLiteral("  ") + c.usage + QLatin1Char('\n');
    text += QStringLiteral("\n每个命令都可加 --help 查看说明。数据库密码从不在命令行上给出。");
    return text;
}

int runCommand(const Command& command, const QStringList& arguments) {
    try {
        const ParsedArguments args = parseArguments(arguments, command.syntax);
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
    QGuiApplication app(argc, argv);
    const std::vector<bank::Command> commands = bank::allCommands();
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        bank::printErr(bank::overallUsage(commands));
        return bank::ExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        bank::printOut(bank::overallUsage(commands));
        return bank::ExitOk;
    }
    for (const bank::Command& c : commands) {
        if (c.name == name)
            return bank::runCommand(c, arguments);
    }
    bank::printErr(QStringLiteral("不认识的命令 %1。").arg(name));
    bank::printErr(bank::overallUsage(commands));
    return bank::ExitUsage;
}
