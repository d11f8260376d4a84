#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

struct SampleQuestion {
    QString answer;      // "A" ... "D"
    QString stem;        // the question text, lines joined with '\n'
    QStringList code;    // program lines, drawn in a monospaced face
    QStringList choices; // four texts, without their "A. " prefix
    int line = 0;        // where the question starts in the source
};

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the question source (see questions.txt for its form). Throws SourceError.
std::vector<SampleQuestion> parseQuestionSource(const QString& text);
