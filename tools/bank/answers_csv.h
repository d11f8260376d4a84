#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace bank {

// One line of answers.csv (header "sn,file,answer").
struct AnswerRecord {
    QString sn;                    // as written
    QString file;                  // picture file name, relative to the folder
    std::optional<QString> answer; // none: Null (empty unquoted field)
    int line = 0;                  // 1-based line of the record's start
};

class CsvError : public std::runtime_error {
public:
    CsvError(int line, const QString& message)
        : std::runtime_error(message.toStdString()), line_(line) {}
    int line() const { return line_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    int line_;
};

// Reads answers.csv: RFC 4180, UTF-8 (a leading byte order mark is skipped),
// CRLF or LF line ends. Every record must have exactly three fields. An empty
// unquoted answer is Null, "" is the empty text; blanks and case are kept.
// Throws CsvError naming the line.
std::vector<AnswerRecord> parseAnswersCsv(const QByteArray& bytes);

// Writes answers.csv with CRLF line ends, quoting only where needed (and the
// empty text as "").
QByteArray writeAnswersCsv(const std::vector<AnswerRecord>& records);

} // namespace bank
