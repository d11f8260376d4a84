#pragma once

#include "database/jet/writer.h"

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The fixture password: every test checks that it is never printed.
extern const char* const kTestPassword;

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // The text with its line ends as on Linux (a Windows console program
    // ends its lines with CR LF).
    QString outText() const {
        return QString::fromUtf8(out).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    QString errText() const {
        return QString::fromUtf8(err).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
};

QString toolPath(); // the built chengxiu-bank

// Runs the built chengxiu-bank with its input closed; every output is also
// kept for passwordPrinted().
ToolRun runTool(const QStringList& arguments);
// The same in the given environment, with `input` as its input.
ToolRun runToolWith(const QStringList& arguments, const QProcessEnvironment& environment,
                    const QByteArray& input = QByteArray());

// Whether any output of any run so far held the fixture password.
bool passwordPrinted();

// A small valid PNG file of the given size.
QByteArray pngBytes(int width, int height, int shade = 0x80);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A question folder for "build": `count` pictures 0001.png ... and an
// answers.csv with sn 10, 20, ... and answers A, B, C, D in turn.
void writeQuestionFolder(const QString& dir, int count);

// Bank tables as "build" makes them, for fixtures the tool cannot make.
struct FixtureQuestion {
    qint64 sn = 0;
    jet::Value picture;
    jet::Value answer;
};
jet::TableDefinition questionTable(const std::vector<FixtureQuestion>& questions);
jet::TableDefinition versionTable(const jet::Value& group, const jet::Value& version);
jet::TableDefinition progressTable(const std::vector<std::pair<qint64, jet::Value>>& rows);
std::vector<FixtureQuestion> goodQuestions(int count);

// Writes a bank with our writer and a data.ini holding kTestPassword beside it.
void makeBank(const QString& path, const std::vector<jet::TableDefinition>& tables);

// A file as Access's "Insert Object" stores it, written field by field:
// Access's OLE object header, an OLE 1.0 embedded object of `className`, and
// for class "Package" native data holding the file's name and path (in 8 bits,
// then in UTF-16 unless `unicodeNames` is false) and its bytes; for another
// class the bytes are the native data.
QByteArray oleWrapped(const QByteArray& file, const QString& fileName,
                      const QByteArray& className = "Package", bool unicodeNames = true);
