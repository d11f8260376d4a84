// chengxiu-render-sample: draws the sample questions to PNG pictures and
// writes answers.csv for "chengxiu-bank build".
//   chengxiu-render-sample QUESTIONS.txt OUTPUT_DIR

#include "question_picture.h"
#include "question_source.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace {

void complain(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// QSaveFile puts the bytes under the final name only at commit(), so a failed open or a short
// write leaves an existing file as it was.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before QGuiApplication is built, which loads the platform plugin. The offscreen
    // one needs no display; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument. Wrong usage exits with 2, a failure
    // during the work with 1.
    if (args.size() != 3) {
        complain(QStringLiteral("用法：chengxiu-render-sample QUESTIONS.txt OUTPUT_DIR"));
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("无法读取 %1。").arg(args.at(1)));
        return 1;
    }
    const QDir out(args.at(2));
    if (!QDir().mkpath(out.path())) {
        complain(QStringLiteral("无法建立文件夹 %1。").arg(out.path()));
        return 1;
    }
    // Another font only causes this notice; drawing goes on with it.
    if (!resolvedTextFamily().startsWith(QLatin1String("AR PL")))
        complain(QStringLiteral("注意：没有找到字体 AR PL UMing（fonts-arphic-uming），改用 %1。")
                     .arg(resolvedTextFamily()));
    try {
        const std::vector<SampleQuestion> questions =
            parseQuestionSource(QString::fromUtf8(source.readAll()));
        // Gathered in memory and written after the last picture, so a run that stops early leaves
        // its finished pictures but no new answer list.
        QByteArray csv = "sn,file,answer\r\n";
        for (size_t i = 0; i < questions.size(); ++i) {
            const int number = int(i) + 1;
            // Padded to four digits: the first picture is 0001.png.
            const QString name = QStringLiteral("%1.png").arg(number, 4, 10, QLatin1Char('0'));
            const QImage picture = renderQuestion(questions[i]);
            QByteArray png;
            {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
            }
            if (png.isEmpty() || !writeFile(out.filePath(name), png)) {
                complain(QStringLiteral("无法写出 %1。").arg(out.filePath(name)));
                return 1;
            }
            // Name and answer are filled in by one call, so a "%1" inside an answer is not taken
            // for a placeholder. Question 1 with answer A gives "1,0001.png,A".
            csv +=
                QStringLiteral("%1,%2,%3\r\n").arg(number).arg(name, questions[i].answer).toUtf8();
        }
        if (!writeFile(out.filePath(QStringLiteral("answers.csv")), csv)) {
            complain(QStringLiteral("无法写出 answers.csv。"));
            return 1;
        }
        std::printf("已画出 %d 道题。\n", int(questions.size()));
    } catch (const SourceError& e) {
        complain(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
