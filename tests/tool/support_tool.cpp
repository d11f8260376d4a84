/*
 * Support for tests that run the chengxiu-bank program as a separate process. The run functions
 * collect exit code and output and add the output to a shared buffer, which passwordPrinted
 * searches. The other helpers make input for the tool: pictures, question folders, bank tables,
 * whole banks and pictures wrapped as OLE objects. Banks made here are locked with kTestPassword,
 * the same text the search looks for.
 */
#include "support_tool.h"

#include "questionbank/bank_schema.h"
#include "tests/testbanks/test_banks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

const char* const kTestPassword = "t3stpw9xyz";

namespace {
// Grows over all runs in the test process and is not cleared between tests.
QByteArray allOutput;
}

QString toolPath() {
    // CHENGXIU_BINARY_DIR must be defined by the build as a string literal, since it is joined to
    // the rest of the path at compile time.
    return QStringLiteral(CHENGXIU_BINARY_DIR "/tools/bank/chengxiu-bank");
}

ToolRun runTool(const QStringList& arguments) {
    return runToolWith(arguments, QProcessEnvironment::systemEnvironment());
}

ToolRun runToolWith(const QStringList& arguments, const QProcessEnvironment& environment,
                    const QByteArray& input) {
    QProcess process;
    process.setProgram(toolPath());
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.start();
    process.write(input);
    // Gives the tool an end of input after the bytes written; without it a tool that reads its
    // input to the end would wait until the timeout.
    process.closeWriteChannel();
    ToolRun run;
    // Waits up to two minutes. A tool that did not start, hung or crashed gives the default
    // ToolRun, with exit code -1 and empty output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        // Say why, so that a failing comparison of the exit code can be told
        // apart from a tool that never started, hung or crashed.
        qWarning("chengxiu-bank %s did not finish normally: %s",
                 qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(process.errorString()));
        // A tool that hung is still running here and has to end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    allOutput += run.out + run.err;
    return run;
}

bool passwordPrinted() {
    return allOutput.contains(kTestPassword);
}

QByteArray pngBytes(int width, int height, int shade) {
    QImage image(width, height, QImage::Format_RGB32);
    // The shade must lie in 0 to 255 to give a valid colour; 128 gives red 128, green 127 and blue
    // 64.
    image.fill(QColor(shade, 255 - shade, shade / 2));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The Qt Test macros record a failure and return from this function only, so the caller
    // carries on.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeQuestionFolder(const QString& dir, int count) {
    QDir().mkpath(dir);
    QByteArray csv = "sn,file,answer\r\n";
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'));
        // The width grows with i, so the pictures differ in size even where the shade wraps round:
        // picture 52 has shade 260 % 256 = 4.
        writeFile(QDir(dir).filePath(name), pngBytes(40 + i, 20, i * 5 % 256));
        // Row 1 is 10,0001.png,A and row 5 is 50,0005.png,A, as the answers start again after D.
        csv += QStringLiteral("%1,%2,%3\r\n")
                   .arg(i * 10)
                   .arg(name)
                   .arg(QChar('A' + (i - 1) % 4))
                   .toUtf8();
    }
    writeFile(QDir(dir).filePath(QStringLiteral("answers.csv")), csv);
}

jet::TableDefinition questionTable(const std::vector<FixtureQuestion>& questions) {
    jet::TableDefinition t = questionbank::questionTable().definition();
    // Picture and answer are passed on as given, so a test can put unusual values into a bank.
    for (const FixtureQuestion& q : questions)
        t.rows.push_back({jet::Value::integer(q.sn), q.picture, q.answer});
    return t;
}

jet::TableDefinition versionTable(const jet::Value& group, const jet::Value& version) {
    jet::TableDefinition t = questionbank::versionTable().definition();
    t.rows.push_back({jet::Value::integer(1), group, version});
    return t;
}

jet::TableDefinition progressTable(const std::vector<std::pair<qint64, jet::Value>>& rows) {
    jet::TableDefinition t = questionbank::progressTable().definition();
    for (const auto& row : rows)
        t.rows.push_back({jet::Value::integer(row.first), row.second});
    return t;
}

std::vector<FixtureQuestion> goodQuestions(int count) {
    std::vector<FixtureQuestion> questions;
    // Here sn counts 1, 2, 3, unlike the steps of ten in writeQuestionFolder. The heights 11, 12,
    // 13 and so on make each picture different.
    for (int i = 1; i <= count; ++i)
        questions.push_back({i, jet::Value::bytes(pngBytes(30, 10 + i)),
                             jet::Value::text(QString(QChar('A' + (i - 1) % 4)))});
    return questions;
}

void makeBank(const QString& path, const std::vector<jet::TableDefinition>& tables) {
    jet::createDatabase(path, tables, QString::fromLatin1(kTestPassword));
    // The settings file goes into the bank's own folder, so banks made in one folder share it;
    // they also share the password.
    testbanks::writeSettingsFile(QFileInfo(path).absolutePath(),
                                 QString::fromLatin1(kTestPassword));
}

namespace {

// Low byte first, whatever the byte order of the machine: 0x1C15 becomes 15 1C.
void putU16(QByteArray& bytes, quint16 value) {
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
}

void putU32(QByteArray& bytes, quint32 value) {
    // Low half first, so 0x00030000 becomes 00 00 03 00.
    putU16(bytes, quint16(value & 0xFFFF));
    putU16(bytes, quint16(value >> 16));
}

// What an 8-bit field holds of a name: '?' for what ASCII lacks, a zero byte after.
QByteArray eightBit(const QString& text) {
    QByteArray bytes;
    // Goes by UTF-16 units: the two characters of 题库 become two question marks.
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    return bytes + '\0';
}

void putUtf16(QByteArray& bytes, const QString& text) {
    // The count is in UTF-16 units, not bytes, and no zero follows: a.png gives 5 and then ten
    // bytes.
    putU32(bytes, quint32(text.size()));
    for (const QChar c : text)
        putU16(bytes, c.unicode());
}

} // namespace

QByteArray oleWrapped(const QByteArray& file, const QString& fileName, const QByteArray& className,
                      bool unicodeNames) {
    // Built in full before the object around it, because its size is written ahead of it.
    QByteArray native = file;
    if (className == "Package") {
        const QString path = QStringLiteral("C:\\题库\\") + fileName;
        const QString temporary = QStringLiteral("C:\\Temp\\") + fileName;
        native.clear();
        putU16(native, 2);
        native += eightBit(fileName) + eightBit(path);
        putU32(native, 0x00030000); // an embedded file
        // This length includes the closing zero byte that eightBit adds.
        putU32(native, quint32(eightBit(temporary).size()));
        native += eightBit(temporary);
        putU32(native, quint32(file.size()));
        native += file;
        if (unicodeNames) {
            // The order differs from the 8-bit names above: here the temporary path comes first,
            // then the name, then the full path.
            putUtf16(native, temporary);
            putUtf16(native, fileName);
            putUtf16(native, path);
        }
    }
    // Access names the object by its class in its header too.
    const QByteArray name = className + '\0';
    const QByteArray& classText = name;

    QByteArray stored;
    putU16(stored, 0x1C15);
    // The size of the whole header: 20 bytes of fixed fields and both names with their zero bytes.
    // For Package that is 20 + 8 + 8 = 36.
    putU16(stored, quint16(20 + name.size() + classText.size()));
    putU32(stored, 2); // embedded
    putU16(stored, quint16(name.size()));
    putU16(stored, quint16(classText.size()));
    // Offsets from the start of the header: the name follows the fixed fields at 20, and the class
    // follows the name, at 28 for Package. A change to the fixed fields must change every 20 here.
    putU16(stored, 20);
    putU16(stored, quint16(20 + name.size()));
    putU32(stored, 0xFFFFFFFF);
    stored += name + classText;

    putU32(stored, 0x0501); // OLE version
    putU32(stored, 2);      // embedded
    // The class name's length counts its zero byte, so Package gives 8.
    putU32(stored, quint32(classText.size()));
    stored += classText;
    putU32(stored, 0); // topic
    putU32(stored, 0); // item
    putU32(stored, quint32(native.size()));
    stored += native;
    putU32(stored, 0x0501); // no presentation follows
    putU32(stored, 0);
    // These four bytes follow the object and are counted in none of the lengths above.
    return stored + QByteArray::fromHex("01ad05fe");
}
