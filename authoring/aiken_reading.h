#pragma once

// What reading an Aiken file and reading a paper pasted from Word share, line
// by line: answer lines ("ANSWER: B", "答案：B"), code between fences, an
// answer key after the questions ("参考答案" then "1-5 CADBB"), and at the end
// the key given to its questions and every answer still missing reported.
// The other lines of a question each form reads its own way.

#include "answer_key.h"
#include "question_collector.h"
#include "question_model.h"
#include "source_lines.h"

#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace authoring {

class AikenReading {
public:
    explicit AikenReading(const QStringList& lines) : lines_(lines) {}
    virtual ~AikenReading() = default;
    AikenReading(const AikenReading&) = delete;
    AikenReading& operator=(const AikenReading&) = delete;

    ParsedSource run();

protected:
    // A line that is not blank and no answer line, no code and no part of the
    // answer key; `options` are those it starts with (none when it starts with none).
    virtual void readQuestionLine(int lineNo, const QString& line,
                                  const std::vector<OptionLine>& options) = 0;

    bool hasOptions() { return collect_.inQuestion() && !collect_.current().options.isEmpty(); }
    // Options continue a question's options, or start them with A.
    bool takeOptions(int lineNo, const std::vector<OptionLine>& options);
    // A key line met without a heading starts the answer key.
    void startKeyAt(int lineNo, const QString& line);
    // Starts a question under the section heading met last.
    void startQuestion(int lineNo);
    // After the key: what the form reads from the questions themselves.
    virtual void finishPaper(ParsedSource& out) { (void)out; }

    QuestionCollector collect_;
    std::map<int, int> teacherNumbers_; // our number → the teacher's, where the teacher numbered
    std::map<int, QString> sections_;   // our number → the numeral of its section heading
    QString section_;                   // the numeral of the last section heading met

private:
    void readLine(int lineNo, const QString& line);
    bool startsAnswerKey(int lineNo, const QString& line);
    bool keyFollows(int lineNo) const;
    void beginKey();
    void readKeyLine(int lineNo, const QString& line);
    bool startsKeyTable(int lineNo, const QString& line);
    void readKeyTableRow(int lineNo, const KeyTableRow& row);
    void reportLoneNumbersRow();
    static void reportMissingAnswers(ParsedSource& out);

    const QStringList& lines_;
    bool inKey_ = false;
    QString keySection_; // the numeral of the key's last section heading
    std::vector<KeyLine> key_;
    // The row of numbers of a key table waiting for its row of answers.
    std::optional<std::pair<int, QStringList>> keyNumbers_;
};

} // namespace authoring
