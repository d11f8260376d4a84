/*
 * Moves the question query to a numbered record, then shows that record's picture and keeps its
 * answer in the shared quiz state. MoveToRecord() has to run first, because ShowCurrentQuestion()
 * reads whichever row the query stands on. Errors raised on the way are caught and come back as a
 * return value.
 */
#include "question_display.h"
#include "painting.h"

#include "dataset/dataset.h"
#include "dialogs.h"
#include "png_decode.h"
#include "quiz_state.h"
#include "test_main.h"
#include "timage.h"

#include <QByteArray>
#include <exception>
#include <limits>

namespace {

// Raised inside the display step when the picture bytes do not decode.
class PictureError : public std::exception {
public:
    const char* what() const noexcept override { return "picture"; }
};

dataset::Query& questionQuery(TForm_main& form) {
    if (!form.ADOQuery1)
        throw dataset::DatabaseError("题库查询不存在。");
    return *form.ADOQuery1;
}

} // namespace

bool MoveToRecord(TForm_main& form, qint32 n) {
    try {
        dataset::Query& query = questionQuery(form);
        query.first();
        // n - 1 without wrapping: every n <= 1 stays on question 1.
        const qint64 distance = qint64(n) - 1;
        // From the first row, n = 5 moves by 4. The clamp matters only for n = -2147483648, whose
        // distance is one below what an int holds.
        query.moveBy(int(qMax<qint64>(distance, std::numeric_limits<int>::min())));
        return true;
    } catch (...) {
        return false;
    }
}

ShowResult ShowCurrentQuestion(TForm_main& form, int slot) {
    try {
        dataset::Query& query = questionQuery(form);
        const QByteArray stream = query.fieldByName(QStringLiteral("pic")).asBytes();
        // Leaves before the image or the answers are touched, and without a message box.
        if (stream.isEmpty())
            return ShowResult::EmptyPicture;

        const pic::PngDecodeResult decoded = pic::decodePng(stream);
        if (!decoded.ok())
            throw PictureError();
        if (!form.Image1)
            throw PictureError();
        form.Image1->setPicture(*decoded.image);
        ui::paintPendingNow(Form_main ? static_cast<QWidget*>(Form_main) : &form);

        // Exam slots count from 1; any other value, such as 0, skips this record and leaves only
        // CurrentAnswer to be set.
        if (slot >= 1 && slot <= ExamSize) {
            const dataset::Field answer = query.fieldByName(QStringLiteral("answer"));
            if (!answer.isNull())
                CorrectAnswers[slot] = answer.asString();
        }
        const dataset::Field answer = query.fieldByName(QStringLiteral("answer"));
        if (!answer.isNull())
            CurrentAnswer = answer.asString();
        return ShowResult::Shown;
    } catch (...) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("图片显示失败!"));
        return ShowResult::Failed;
    }
}
