// What Qt itself shows a pupil reads in Chinese: the box's one button and
// the right-click menu of the start-number field.

#include "ui/dialogs.h"
#include "ui/qt_texts.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests, which both depend on the texts being installed. If it
    // fails, QTest does not run them.
    void initTestCase() { QVERIFY(ui::installChineseQtTexts()); }

    void boxButtonReadsOk() {
        QCOMPARE(ui::okButtonText(), QStringLiteral("确定"));
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("x"),
                        QMessageBox::Ok);
        // The box was given no text for its button, so this is what Qt itself supplies.
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void editMenuIsChinese() {
        QLineEdit field(QStringLiteral("20"));
        // Qt hands the menu over to the caller, who must delete it.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // Separators carry no text worth checking.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        // Searched, not compared, because an action's text can also hold a mnemonic and a
        // shortcut.
        QVERIFY2(texts.join(QLatin1Char(' ')).contains(QStringLiteral("复制")),
                 qPrintable(texts.join(QLatin1Char(' '))));
        // One Chinese entry would satisfy the check above even if others had stayed English.
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QLatin1String("Copy")) &&
                         !text.contains(QLatin1String("Paste")),
                     qPrintable(text));
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qt_texts.moc"
