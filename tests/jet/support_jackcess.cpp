#include "support_jackcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace support {

namespace {

constexpr int kRunMilliseconds = 300000;

// The compiled verifier, made on first use and removed with the program's end.
struct Verifier {
    Verifier();

    QString unavailable;  // why it cannot run here; empty when it can
    QString compileError; // javac did not compile it: a fault, not a reason to skip
    QString java;
    QString classPath; // Jackcess, its two libraries and the compiled verifier
    QTemporaryDir classes;
};

QString jackcessJar() {
    const QDir folder(QStringLiteral(CHENGXIU_SHARED_JACKCESS));
    const QStringList jars =
        folder.entryList({QStringLiteral("jackcess-*.jar")}, QDir::Files, QDir::Name);
    return jars.isEmpty() ? QString() : folder.filePath(jars.first());
}

// How a finished or unfinished run ended, for a message.
QString howItEnded(QProcess& process, bool finished) {
    if (!finished)
        return QStringLiteral("did not finish: ") + process.errorString();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed: ") + err;
    return QStringLiteral("exit status %1: %2").arg(process.exitCode()).arg(err);
}

Verifier::Verifier() {
    java = QStandardPaths::findExecutable(QStringLiteral("java"));
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    const QString jar = jackcessJar();
    const QString lang = QStringLiteral("/usr/share/java/commons-lang3.jar");
    const QString logging = QStringLiteral("/usr/share/java/commons-logging.jar");
    if (java.isEmpty() || javac.isEmpty())
        unavailable = QStringLiteral("java or javac is not installed (default-jdk-headless)");
    else if (jar.isEmpty())
        unavailable = QStringLiteral("no Jackcess jar in " CHENGXIU_SHARED_JACKCESS);
    else if (!QFileInfo::exists(lang) || !QFileInfo::exists(logging))
        unavailable = QStringLiteral(
            "Jackcess needs libcommons-lang3-java and libcommons-logging-java, not installed");
    else if (!classes.isValid())
        unavailable = QStringLiteral("no temporary folder for the verifier's classes");
    if (!unavailable.isEmpty())
        return;

    const QString libraries = QStringList{jar, lang, logging}.join(QDir::listSeparator());
    QProcess compile;
    compile.start(javac,
                  {QStringLiteral("-nowarn"), QStringLiteral("-cp"), libraries,
                   QStringLiteral("-d"), classes.path(),
                   QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/VerifyIndexes.java")});
    const bool finished = compile.waitForFinished(kRunMilliseconds);
    if (!finished || compile.exitStatus() != QProcess::NormalExit || compile.exitCode() != 0) {
        compileError = QStringLiteral("javac VerifyIndexes.java ") + howItEnded(compile, finished);
        return;
    }
    classPath = libraries + QDir::listSeparator() + classes.path();
}

Verifier& verifier() {
    static Verifier v;
    return v;
}

bool isLineOf(const QStringList& fields, const char* kind, const QString& table,
              const QString& index) {
    return fields.size() >= 3 && fields[0] == QLatin1String(kind) && fields[1] == table &&
           fields[2] == index;
}

// The value of "name=value" among the fields.
QString field(const QStringList& fields, const QString& name) {
    const QString start = name + QLatin1Char('=');
    for (const QString& f : fields)
        if (f.startsWith(start))
            return f.mid(start.size());
    return QString();
}

} // namespace

QString jackcessUnavailable() {
    return verifier().unavailable;
}

JackcessReading readIndexesWithJackcess(const QString& bank) {
    JackcessReading reading;
    Verifier& v = verifier();
    reading.skipReason = v.unavailable;
    reading.failure = v.compileError;
    if (!reading.skipReason.isEmpty() || !reading.failure.isEmpty())
        return reading;
    QProcess run;
    run.start(v.java,
              {QStringLiteral("-Djava.awt.headless=true"), QStringLiteral("-Dfile.encoding=UTF-8"),
               QStringLiteral("-Dstdout.encoding=UTF-8"), QStringLiteral("-cp"), v.classPath,
               QStringLiteral("VerifyIndexes"), bank});
    const bool finished = run.waitForFinished(kRunMilliseconds);
    QString out = QString::fromUtf8(run.readAllStandardOutput());
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    reading.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    reading.passed = finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                     reading.lines.value(reading.lines.size() - 1) == QLatin1String("ok");
    if (!reading.passed)
        reading.failure = QStringLiteral("VerifyIndexes ") + howItEnded(run, finished);
    return reading;
}

QStringList JackcessReading::indexLine(const QString& table, const QString& index) const {
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (isLineOf(fields, "index", table, index))
            return fields;
    }
    return {};
}

QString JackcessReading::indexField(const QString& table, const QString& index,
                                    const QString& name) const {
    return field(indexLine(table, index), name);
}

std::vector<JackcessEntry> JackcessReading::entries(const QString& table,
                                                    const QString& index) const {
    std::vector<JackcessEntry> out;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!isLineOf(fields, "entry", table, index) || fields.size() < 5)
            continue;
        out.push_back({fields[3],
                       QByteArray::fromHex(field(fields, QStringLiteral("key")).toLatin1()),
                       fields.mid(5)});
    }
    return out;
}

std::vector<JackcessIndexPage> JackcessReading::pages(const QString& table,
                                                      const QString& index) const {
    std::vector<JackcessIndexPage> out;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!isLineOf(fields, "page", table, index) || fields.size() < 5)
            continue;
        JackcessIndexPage page;
        page.number = fields[3].toUInt();
        page.leaf = fields[4] == QLatin1String("leaf");
        page.level = field(fields, QStringLiteral("level")).toInt();
        page.entries = field(fields, QStringLiteral("entries")).toInt();
        page.freeBytes = field(fields, QStringLiteral("free")).toInt();
        page.prefixLength = field(fields, QStringLiteral("prefix")).toInt();
        page.previous = field(fields, QStringLiteral("prev")).toUInt();
        page.next = field(fields, QStringLiteral("next")).toUInt();
        page.childTail = field(fields, QStringLiteral("tail")).toUInt();
        out.push_back(page);
    }
    return out;
}

} // namespace support
