/*
 * Gives the Jet tests a second reading of a database file by running mdbtools programs and parsing
 * what they print. mdbTables() and mdbJsonRows() both go through runTool(), which turns a failed
 * run into a test failure and an empty result. The other functions find sample files, copy them
 * and compare raw bytes.
 */
#include "support_mdbtools.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace support {

QString sharedFile(const QString& name) {
    const QString path = QStringLiteral(CHENGXIU_SHARED_TESTDATA) + QLatin1Char('/') + name;
    return QFileInfo::exists(path) ? path : QString();
}

bool haveMdbTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-json")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("mdb-tables")).isEmpty();
}

QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that could not be started also makes waitForFinished() return false, so it takes
    // the same path as a run over two minutes, a crash or a nonzero exit code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // qFail() records the failure but does not leave the calling test function, so callers go
        // on with the empty array.
        QTest::qFail(qPrintable(program + QLatin1String(" failed: ") +
                                QString::fromLocal8Bit(process.readAllStandardError())),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QStringList mdbTables(const QString& path) {
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}));
    QStringList names = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    names.removeAll(QString());
    return names;
}

std::vector<QJsonObject> mdbJsonRows(const QString& path, const QString& table) {
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    const QByteArray out =
        runTool(QStringLiteral("mdb-json"),
                {QStringLiteral("-D"), format, QStringLiteral("-T"), format, path, table});
    std::vector<QJsonObject> rows;
    for (const QByteArray& line : out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError) {
            QTest::qFail(
                qPrintable(QLatin1String("mdb-json line not JSON: ") + error.errorString()),
                __FILE__, __LINE__);
            return {};
        }
        rows.push_back(doc.object());
    }
    return rows;
}

QString copyInto(const QTemporaryDir& dir, const QString& source, const QString& name) {
    const QString target = dir.filePath(name);
    // QFile::copy() refuses to overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return QString();
    // The copy takes over the source's permissions; a read-only sample would otherwise give a copy
    // that cannot be opened for writing.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

std::vector<qint64> differingOffsets(const QByteArray& a, const QByteArray& b) {
    std::vector<qint64> out;
    const qint64 n = std::min(a.size(), b.size());
    for (qint64 i = 0; i < n; ++i)
        if (a.at(i) != b.at(i))
            out.push_back(i);
    // Bytes beyond the shorter array count as differing: sizes 3 and 5 add offsets 3 and 4.
    for (qint64 i = n; i < std::max(a.size(), b.size()); ++i)
        out.push_back(i);
    return out;
}

} // namespace support
