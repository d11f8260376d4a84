#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace authoring {

// Questions per proof page.
constexpr int kProofColumns = 4;
constexpr int kProofRows = 6;

// Proof pages: every question's picture at half size under its number and
// answer, kProofColumns × kProofRows to a page, in the order added. A page is
// kept only as its PNG file once it is full.
class ProofSheets {
public:
    explicit ProofSheets(int questionCount);

    void add(int number, const QString& answer, const QImage& picture);
    // The pages as PNG files; call once, after the last add().
    std::vector<QByteArray> finish();

private:
    void startPage();
    void finishPage();

    int questionCount_ = 0;
    int pageCount_ = 0;
    int added_ = 0;
    QImage page_;
    std::vector<QByteArray> pages_;
};

// "proof.png" for a single page, else "proof-1.png", "proof-2.png", ...
QString proofFileName(int page, int pageCount);

} // namespace authoring
