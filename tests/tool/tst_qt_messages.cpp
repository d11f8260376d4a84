// Qt's own diagnostics never show among the tool's messages: not the
// "XDG_RUNTIME_DIR not set" of a root shell, nor anything Qt's logging
// categories would print when switched on.

#include "support_tool.h"

#include <QTemporaryDir>
#include <QtTest>

class TestQtMessages : public QObject {
    Q_OBJECT

private slots:
    void onlyTheToolSpeaks_data() {
        QTest::addColumn<QStringList>("arguments"); // "%1" stands for the temporary folder
        QTest::newRow("render") << QStringList{
            QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/chengxiu.txt"), QStringLiteral("%1/out")};
        QTest::newRow("render refused")
            << QStringList{QStringLiteral("%1/missing.txt"), QStringLiteral("%1/out")};
    }
    void onlyTheToolSpeaks() {
        QFETCH(QStringList, arguments);
        QTemporaryDir temp;
        for (QString& a : arguments)
            a = a.arg(temp.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
        const ToolRun run = runToolWith(QStringList{QStringLiteral("render")} + arguments, env);
        QVERIFY(run.exitCode == 0 || run.exitCode == 1);
        QVERIFY(!run.errText().isEmpty() || !run.outText().isEmpty());
        // Every line the tool writes is its own, in Chinese.
        for (const QString& line :
             (run.outText() + run.errText()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const bool chinese = std::any_of(line.begin(), line.end(),
                                             [](QChar c) { return c.unicode() >= 0x4e00; });
            QVERIFY2(chinese, qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestQtMessages)
#include "tst_qt_messages.moc"
