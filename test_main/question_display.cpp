#include "question_display.h"

#include "quiz_state.h"
#include "test_main.h"
#include "timage.h"

#include "database/dataset/dataset.h"
#include "png/png_decode.h"
#include "questionbank/bank_records.h"
#include "ui/dialogs.h"
#include "ui/painting.h"

#include <QByteArray>
#include <exception>

namespace {

// Raised inside the display step when the picture cannot be shown.
class PictureError : public std::exception {
public:
    const char* what() const noexcept override { return "picture"; }
};

} // namespace

bool MoveToRecord(TForm_main& form, qint32 n) {
    try {
        questionbank::moveToQuestion(*form.ADOQuery1, n);
        return true;
    } catch (...) {
        return false;
    }
}

ShowResult ShowCurrentQuestion(TForm_main& form, int slot) {
    try {
        dataset::Query& query = *form.ADOQuery1;
        // The picture's bytes go to the decoder where the query keeps them.
        const jet::Value picture = questionbank::currentPicture(query);
        const QByteArray& stream = picture.bytesInPlace();
        if (stream.isEmpty())
            return ShowResult::EmptyPicture;

        const pic::PngDecodeResult decoded = pic::decodePng(stream);
        if (decoded.ok()) {
            form.Image1->setPicture(*decoded.image);
            ui::paintPendingNow(Form_main ? static_cast<QWidget*>(Form_main) : &form);
        }

        // A picture that cannot be shown keeps the previous one on screen, but
        // the answer is this question's all the same: the number, the answer
        // revealed and the slot scored all belong to the question under the
        // cursor.
        if (slot >= 1 && slot <= ExamSize) {
            if (const std::optional<QString> answer = questionbank::currentAnswer(query))
                CorrectAnswers[slot] = *answer;
        }
        if (const std::optional<QString> answer = questionbank::currentAnswer(query))
            CurrentAnswer = *answer;
        if (!decoded.ok())
            throw PictureError();
        return ShowResult::Shown;
    } catch (...) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("图片显示失败!"));
        return ShowResult::Failed;
    }
}
