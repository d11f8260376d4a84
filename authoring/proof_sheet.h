#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace authoring {

// Questions per proof page.
constexpr int kProofColumns = 4;
constexpr int kProofRows = 6;
constexpr int kProofQuestionsPerPage = kProofColumns * kProofRows;

// The proof pages that `questionCount` questions fill.
int proofPageCount(int questionCount);

// The questions on proof page `page` (from 1), counted from 0: first, ...,
// end - 1.
struct ProofPageQuestions {
    int first = 0;
    int end = 0;
};
ProofPageQuestions proofPageQuestions(int page, int questionCount);

// Proof page `page` (from 1) of the pages of `questionCount` questions: the
// pictures of its questions at half size under their numbers and answers,
// kProofColumns × kProofRows, in the order added.
class ProofPage {
public:
    ProofPage(int page, int questionCount);

    void add(int number, const QString& answer, const QImage& picture);
    // The page as a PNG file; call once, after the last add().
    QByteArray finish();

private:
    int added_ = 0;
    QImage page_;
};

// "proof.png" for a single page, else "proof-1.png", "proof-2.png", ...
QString proofFileName(int page, int pageCount);

} // namespace authoring
