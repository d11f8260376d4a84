/*
 * Helpers that build banks of a given size and read back what a running window shows or reported.
 */
#include "support_quiz.h"

#include "test_main/timage.h"

#include <QApplication>
#include <QTest>

namespace support {

int shownQuestion(const TForm_main& window) {
    // A picture 52 pixels wide means question 12. This holds only for pictures made by
    // questionPng().
    return window.Image1->hasPicture() ? window.Image1->picture().width() - 40 : 0;
}

BankSpec bankOf(int questions) {
    BankSpec recipe;
    recipe.questions = questions;
    return recipe;
}

QByteArray notAPng() {
    return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
}

QStringList takeBoxes(MainWindowRun& run) {
    QStringList lines;
    for (const ui::MessageBoxRecord& box : run.boxes())
        lines << box.title + QLatin1Char('|') + box.text;
    // Emptied so that a later check sees just the boxes raised after this call.
    run.boxes().clear();
    return lines;
}

bool showActive(TForm_main& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace support
