/*
 * Compiles and runs a named Java program on the Jackcess class path and reports the result as a
 * JavaRun. A run goes through three stages in order: the tools looked up once by jackcess(), the
 * classes built once per name by compiled(), then the program's own process. The first stage that
 * fails ends the run, filling skipReason for a missing tool and failure for everything after it.
 * Both lookups are kept in function-local statics until the test program ends.
 */
#include "jackcess_java.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace support {

namespace {

// Applied to the javac run and to the program run separately, so one call can block for about
// twice these five minutes.
constexpr int kRunMilliseconds = 300000;

QString jackcessJar() {
    const QDir folder(QStringLiteral(CHENGXIU_SHARED_JACKCESS));
    // Sorted as text and the first one taken: among several jars, a name ending in 10 comes before
    // one ending in 9.
    const QStringList jars =
        folder.entryList({QStringLiteral("jackcess-*.jar")}, QDir::Files, QDir::Name);
    return jars.isEmpty() ? QString() : folder.filePath(jars.first());
}

// How a finished or unfinished run ended, for a message.
QString howItEnded(QProcess& process, bool finished) {
    // Tested first because exit status and exit code mean something only once the process has
    // ended. A program that could not be started also lands here, since waitForFinished then
    // returns false.
    if (!finished)
        return QStringLiteral("did not finish: ") + process.errorString();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed: ") + err;
    return QStringLiteral("exit status %1: %2").arg(process.exitCode()).arg(err);
}

bool endedWell(QProcess& process, bool finished) {
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Java, Jackcess and its two libraries, found once.
struct Jackcess {
    Jackcess();

    QString unavailable; // why no program can run here; empty when one can
    QString java;
    QString javac;
    QString libraries; // the class path of Jackcess and its two libraries
};

Jackcess::Jackcess() {
    java = QStandardPaths::findExecutable(QStringLiteral("java"));
    javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    const QString jar = jackcessJar();
    const QString lang = QStringLiteral("/usr/share/java/commons-lang3.jar");
    const QString logging = QStringLiteral("/usr/share/java/commons-logging.jar");
    // The first missing piece is the one reported, so installing it may bring up the next.
    if (java.isEmpty() || javac.isEmpty())
        unavailable = QStringLiteral("java or javac is not installed (default-jdk-headless)");
    else if (jar.isEmpty())
        unavailable = QStringLiteral("no Jackcess jar in " CHENGXIU_SHARED_JACKCESS);
    else if (!QFileInfo::exists(lang) || !QFileInfo::exists(logging))
        unavailable = QStringLiteral(
            "Jackcess needs libcommons-lang3-java and libcommons-logging-java, not installed");
    // Joined even when a piece is missing; runJackcessProgram returns on unavailable before this
    // path is used.
    libraries = QStringList{jar, lang, logging}.join(QDir::listSeparator());
}

const Jackcess& jackcess() {
    static const Jackcess found;
    return found;
}

// One program compiled, removed with the test program's end.
struct Compiled {
    QTemporaryDir classes;
    QString failure; // javac did not compile it: a fault, not a reason to skip
};

const Compiled& compiled(const QString& name) {
    static std::map<QString, std::unique_ptr<Compiled>> programs;
    // A name not seen before gets a null pointer here, which means "not tried yet". A failed
    // compile is stored too, so later calls return the same failure without running javac again.
    std::unique_ptr<Compiled>& program = programs[name];
    if (program)
        return *program;
    program = std::make_unique<Compiled>();
    if (!program->classes.isValid()) {
        program->failure = QStringLiteral("no temporary folder for the classes of ") + name;
        return *program;
    }
    QProcess compile;
    compile.start(jackcess().javac,
                  {QStringLiteral("-nowarn"), QStringLiteral("-encoding"), QStringLiteral("UTF-8"),
                   QStringLiteral("-cp"), jackcess().libraries, QStringLiteral("-d"),
                   program->classes.path(),
                   QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") + name +
                       QStringLiteral(".java")});
    const bool finished = compile.waitForFinished(kRunMilliseconds);
    if (!endedWell(compile, finished))
        program->failure =
            QStringLiteral("javac %1.java ").arg(name) + howItEnded(compile, finished);
    return *program;
}

} // namespace

QString jackcessUnavailable() {
    return jackcess().unavailable;
}

JavaRun runJackcessProgram(const QString& name, const QStringList& arguments) {
    JavaRun run;
    run.skipReason = jackcessUnavailable();
    if (!run.skipReason.isEmpty())
        return run;
    const Compiled& program = compiled(name);
    run.failure = program.failure;
    if (!run.failure.isEmpty())
        return run;
    QProcess process;
    // Order matters to java: options first, then the class to run, then its arguments. The folder
    // of compiled classes joins the class path so that the class is found.
    process.start(jackcess().java,
                  QStringList{QStringLiteral("-Djava.awt.headless=true"),
                              QStringLiteral("-Dfile.encoding=UTF-8"),
                              QStringLiteral("-Dstdout.encoding=UTF-8"), QStringLiteral("-cp"),
                              jackcess().libraries + QDir::listSeparator() + program.classes.path(),
                              name} +
                      arguments);
    const bool finished = process.waitForFinished(kRunMilliseconds);
    // Taken before the outcome is judged, so a failed or timed-out run still hands over what it
    // had printed.
    run.out = process.readAllStandardOutput();
    run.passed = endedWell(process, finished);
    if (!run.passed)
        run.failure = name + QLatin1Char(' ') + howItEnded(process, finished);
    return run;
}

} // namespace support
