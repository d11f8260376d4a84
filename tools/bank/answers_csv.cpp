/*
 * Turns answers.csv into records and back. parseAnswersCsv drops the byte order mark and trailing
 * line ends, has CsvReader split the raw bytes into fields, and decodes the fields as UTF-8 only
 * afterwards. One position and one line counter move through the data, so records are read in
 * order and an error can name its line. Whether a field was quoted travels with it, since that
 * alone tells an empty answer from none; writeAnswersCsv keeps the same distinction.
 */
#include "answers_csv.h"

#include "runtime/text_decoding.h"

namespace bank {

namespace {

struct Field {
    QByteArray bytes;
    bool quoted = false;
};

// Splits the text into records of fields, strictly after RFC 4180.
class CsvReader {
public:
    explicit CsvReader(const QByteArray& data) : data_(data) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    int line() const { return line_; }

    std::vector<Field> readRecord() {
        std::vector<Field> fields;
        for (;;) {
            fields.push_back(readField());
            if (atEnd())
                return fields;
            const char c = data_.at(pos_);
            if (c == ',') {
                // After a comma another field is due even at the end of the data: 1,a.png, gives
                // three fields, the last one empty.
                ++pos_;
                continue;
            }
            // line end
            if (c == '\r')
                ++pos_;
            if (pos_ < data_.size() && data_.at(pos_) == '\n')
                ++pos_;
            ++line_;
            return fields;
        }
    }

private:
    Field readField() {
        Field field;
        if (pos_ < data_.size() && data_.at(pos_) == '"') {
            field.quoted = true;
            // Kept because line_ moves on with breaks inside the quotes, while the error should
            // point to the opening quote.
            const int startLine = line_;
            ++pos_;
            for (;;) {
                if (pos_ >= data_.size())
                    throw CsvError(startLine, QStringLiteral("引号没有结束。"));
                const char c = data_.at(pos_++);
                if (c == '"') {
                    // A doubled quote stands for one in the text, so "a""b" gives a"b; a single
                    // one ends the field.
                    if (pos_ < data_.size() && data_.at(pos_) == '"') {
                        field.bytes += '"';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                // Only the line feed counts, so CRLF inside quotes is one line.
                if (c == '\n')
                    ++line_;
                field.bytes += c;
            }
            if (pos_ < data_.size()) {
                const char c = data_.at(pos_);
                if (c != ',' && c != '\r' && c != '\n')
                    throw CsvError(line_, QStringLiteral("引号后面只能是逗号或行尾。"));
            }
            return field;
        }
        while (pos_ < data_.size()) {
            const char c = data_.at(pos_);
            if (c == ',' || c == '\n')
                break;
            if (c == '\r') {
                // The line end is left for readRecord, which steps over it and counts the line.
                if (pos_ + 1 < data_.size() && data_.at(pos_ + 1) == '\n')
                    break;
                throw CsvError(line_, QStringLiteral("字段中有单独的回车符，请用引号括起来。"));
            }
            if (c == '"')
                throw CsvError(line_, QStringLiteral("没有用引号括起来的字段中不能有引号。"));
            field.bytes += c;
            ++pos_;
        }
        return field;
    }

    // A reference: the array must outlive the reader and stay unchanged meanwhile.
    const QByteArray& data_;
    int pos_ = 0;
    int line_ = 1;
};

// Splitting before decoding works because commas, quotes and line breaks are ASCII bytes, which
// never occur within a longer UTF-8 character.
QString decodeUtf8(const QByteArray& bytes, int line) {
    const std::optional<QString> text = rtl::decodeText(bytes, rtl::TextEncoding::Utf8);
    if (!text)
        throw CsvError(line, QStringLiteral("不是有效的 UTF-8 文字。"));
    return *text;
}

bool needsQuotes(const QString& text) {
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
           text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// quoteEmpty is set for the answer alone, where "" and nothing differ.
QByteArray csvField(const QString& text, bool quoteEmpty) {
    if ((quoteEmpty && text.isEmpty()) || needsQuotes(text)) {
        QString quoted = text;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return '"' + quoted.toUtf8() + '"';
    }
    return text.toUtf8();
}

} // namespace

std::vector<AnswerRecord> parseAnswersCsv(const QByteArray& input) {
    QByteArray data = input;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Blank lines at the very end are no records (an unquoted field holds no
    // line break and a quoted one ends with its quote).
    while (data.endsWith('\n') || data.endsWith('\r'))
        data.chop(1);
    CsvReader reader(data);
    if (reader.atEnd())
        throw CsvError(1, QStringLiteral("文件是空的，第一行应为 sn,file,answer。"));

    const std::vector<Field> header = reader.readRecord();
    if (header.size() != 3 || header[0].bytes != "sn" || header[1].bytes != "file" ||
        header[2].bytes != "answer")
        throw CsvError(1, QStringLiteral("第一行应为 sn,file,answer。"));

    std::vector<AnswerRecord> records;
    while (!reader.atEnd()) {
        // Taken before reading, since readRecord moves the counter past the record.
        const int line = reader.line();
        const std::vector<Field> fields = reader.readRecord();
        // A blank line reads as one empty unquoted field; a line with just "" falls through to the
        // count of fields.
        if (fields.size() == 1 && fields[0].bytes.isEmpty() && !fields[0].quoted)
            throw CsvError(line, QStringLiteral("空行。"));
        if (fields.size() != 3)
            throw CsvError(
                line,
                QStringLiteral("应有 3 个字段 (sn,file,answer)，实有 %1 个。").arg(fields.size()));
        AnswerRecord record;
        record.line = line;
        record.sn = decodeUtf8(fields[0].bytes, line);
        record.file = decodeUtf8(fields[1].bytes, line);
        if (fields[2].quoted || !fields[2].bytes.isEmpty())
            record.answer = decodeUtf8(fields[2].bytes, line);
        records.push_back(record);
    }
    return records;
}

QByteArray writeAnswersCsv(const std::vector<AnswerRecord>& records) {
    QByteArray out = "sn,file,answer\r\n";
    for (const AnswerRecord& r : records) {
        out += csvField(r.sn, false) + ',' + csvField(r.file, false) + ',';
        // Without an answer the line ends in its comma, which reads back as none.
        if (r.answer)
            out += csvField(*r.answer, true);
        out += "\r\n";
    }
    return out;
}

} // namespace bank
