/*
 * Runs the VerifyIndexes program on a bank and turns its tab-separated output into records. The
 * reading keeps the raw lines, and each query scans and splits them again, picking those whose
 * first three fields are the line kind, the table and the index. A query that matches nothing
 * returns an empty result, not an error.
 */
#include "support_jackcess.h"

namespace support {

namespace {

bool isLineOf(const QStringList& fields, const char* kind, const QString& table,
              const QString& index) {
    return fields.size() >= 3 && fields[0] == QLatin1String(kind) && fields[1] == table &&
           fields[2] == index;
}

// The value of "name=value" among the fields.
QString field(const QStringList& fields, const QString& name) {
    // The "=" belongs to the match, so asking for "pre" does not find "prefix=3". The first
    // matching field wins.
    const QString start = name + QLatin1Char('=');
    for (const QString& f : fields)
        if (f.startsWith(start))
            return f.mid(start.size());
    return QString();
}

} // namespace

JackcessReading readIndexesWithJackcess(const QString& bank) {
    JackcessReading reading;
    const JavaRun run = runJackcessProgram(QStringLiteral("VerifyIndexes"), {bank});
    reading.skipReason = run.skipReason;
    reading.failure = run.failure;
    QString out = QString::fromUtf8(run.out);
    // Without this, Windows line ends would leave the last line as "ok\r" and the comparison below
    // would fail.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    reading.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With no output the index is -1, for which value() gives an empty string, so a silent run
    // does not pass.
    reading.passed =
        run.passed && reading.lines.value(reading.lines.size() - 1) == QLatin1String("ok");
    // Limited to runs that ended well, so that a message from javac or the program is not
    // overwritten.
    if (run.passed && !reading.passed)
        reading.failure = QStringLiteral("VerifyIndexes did not end with \"ok\"");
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

// A missing line and a missing field both give an empty string.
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
        // The row's values start at field 5; a line of exactly five fields gives an empty list.
        // The key is hex text, so "key=7f01" becomes the two bytes 7F 01.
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
        // Here and below, a field that is missing or not a decimal number reads as 0.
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
