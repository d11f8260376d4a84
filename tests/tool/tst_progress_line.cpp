// render and build of many questions show their progress on one terminal
// line and clear it; into a pipe they write nothing extra.

#include "support_tool.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray manyQuestions(int count) {
    QByteArray out;
    for (int n = 1; n <= count; ++n)
        out += "### A\n第 " + QByteArray::number(n) + " 题（  ）\nA. 1\nB. 2\nC. 3\nD. 4\n\n";
    return out;
}

// Inside single quotes the shell takes everything as it stands except the quote itself, so that
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
QString shellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Runs the tool on a pseudo-terminal through script(1); returns all it wrote.
QByteArray runOnTerminal(const QStringList& arguments) {
    // script hands the command to a shell as one string, so the program and each argument are
    // quoted separately to keep blanks in paths from splitting them.
    QString command = shellQuoted(toolPath());
    for (const QString& a : arguments)
        command += QLatin1Char(' ') + shellQuoted(a);
    QProcess process;
    process.start(QStringLiteral("script"),
                  {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    process.closeWriteChannel();
    // Also false when script could not start; the empty result then fails the caller's first check
    // on the text.
    if (!process.waitForFinished(300000))
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

class TestProgressLine : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }

private slots:
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() { delete temp_; }

    void shownOnATerminalOnly_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("label");
        QTest::newRow("render") << "render"
                                << "正在画题";
        QTest::newRow("build from a folder") << "build"
                                             << "正在读取图片";
    }
    void shownOnATerminalOnly() {
        QFETCH(QString, command);
        QFETCH(QString, label);
        // Stands before both runs, so the pipe half is skipped as well.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("script(1) is not installed: no pseudo-terminal to run on");
        // Has to stay well above 101: with fewer questions, one update for each would also meet
        // the limit checked below.
        constexpr int kQuestions = 220;
        QStringList terminalArgs;
        QStringList pipeArgs;
        if (command == QLatin1String("render")) {
            writeFile(path(QStringLiteral("q.txt")), manyQuestions(kQuestions));
            // The two runs write to different targets, t and p, so the second does not find the
            // output of the first.
            terminalArgs =
                QStringList{command, path(QStringLiteral("q.txt")), path(QStringLiteral("t"))};
            pipeArgs =
                QStringList{command, path(QStringLiteral("q.txt")), path(QStringLiteral("p"))};
        } else {
            writeQuestionFolder(path(QStringLiteral("source")), kQuestions);
            terminalArgs =
                QStringList{command, path(QStringLiteral("source")), QStringLiteral("-o"),
                            path(QStringLiteral("t.dat")), QStringLiteral("--no-password")};
            pipeArgs = QStringList{command, path(QStringLiteral("source")), QStringLiteral("-o"),
                                   path(QStringLiteral("p.dat")), QStringLiteral("--no-password")};
        }

        const QString shown = QString::fromUtf8(runOnTerminal(terminalArgs));
        // The carriage return takes the cursor back to the line's start, so an update overwrites
        // the one before. The first may count from 0 or 1.
        QVERIFY2(shown.contains(QStringLiteral("\r%1：1/%2").arg(label).arg(kQuestions)) ||
                     shown.contains(QStringLiteral("\r%1：0/%2").arg(label).arg(kQuestions)),
                 qPrintable(shown));
        // The last update may be the full count or one at 99%, as 218 of 220 gives.
        QVERIFY2(shown.contains(QStringLiteral("%1：%2/%2（100%）").arg(label).arg(kQuestions)) ||
                     shown.contains(QStringLiteral("（99%）")),
                 qPrintable(shown));
        // Far fewer updates than questions: once a percent.
        QVERIFY2(shown.count(label) <= 101, qPrintable(QString::number(shown.count(label))));
        // Cleared before the closing sentence, which starts its own line.
        const int closing =
            shown.indexOf(command == QLatin1String("render") ? QStringLiteral("已画出")
                                                             : QStringLiteral("已生成"));
        // indexOf gives -1 for a missing sentence, so this also proves that it was printed.
        QVERIFY(closing > 0);
        // Looks back from the closing sentence: a carriage return must follow the last label, or
        // the sentence would stand behind leftover progress text.
        QVERIFY2(shown.lastIndexOf(QLatin1Char('\r'), closing) > shown.lastIndexOf(label, closing),
                 qPrintable(shown));

        const ToolRun piped = runTool(pipeArgs);
        QCOMPARE(piped.exitCode, 0);
        QVERIFY(!piped.err.contains('\r') && !piped.out.contains('\r'));
        QVERIFY(!piped.errText().contains(label));
    }
};

QTEST_GUILESS_MAIN(TestProgressLine)
#include "tst_progress_line.moc"
