/*
 * Makes question banks filled with drawn pictures, and copies of them that a run may change. A
 * bank is looked up in the cache folder first; if it is missing, every picture is drawn from a
 * generator seeded by its question number, so a remade bank shows the same text. The data file
 * gets its final name last, after the settings and the picture byte count are written, so a
 * broken-off run leaves no bank that looks finished.
 */
#include "bench_banks.h"

#include "tests/testbanks/test_banks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

// Bumped whenever the pictures or the tables change, so stale banks are remade.
const char* const kBankGeneration = "v4";

// Common characters, so that the lines look like question text.
const char16_t kCharacters[] = u"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对"
                               u"成会可主发年动同工也能下过子说"
                               u"产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二"
                               u"理起小物现实加量都两体制机当使"
                               u"点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表"
                               u"间样与关各重新线内数正心反你明"
                               u"看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最"
                               u"立代想已通并提直题党程展五果料"
                               u"象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知"
                               u"较将组见计别她手角期根论运农指"
                               u"几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热"
                               u"领七海口东导器压志世金增争济阶"
                               u"油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场"
                               u"身车例真务具万每目至达走积示议"
                               u"声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记"
                               u"需段研界拉林律叫且究观越织装影";
// The literal ends in a zero character, which must not be picked.
constexpr int kCharacterCount = int(sizeof kCharacters / sizeof kCharacters[0]) - 1;

// Takes the generator by reference and moves it on, so the order of the calls decides which text
// each line gets.
QString randomText(std::mt19937& random, int length) {
    std::uniform_int_distribution<int> pick(0, kCharacterCount - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(kCharacters[pick(random)]);
    return text;
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

qint64 totalPictureBytes(const QString& folder) {
    QFile file(folder + QStringLiteral("picture-bytes"));
    // A missing note gives -1 and one that is no number gives 0; cachedBank() takes neither as a
    // finished bank.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().trimmed().toLongLong();
}

} // namespace

// Writing a bank, its settings file and opening it for the query benchmark all take the password
// from here, so they agree.
QString benchPassword() {
    return QStringLiteral("b7n4c2x9q1");
}

QByteArray questionPicture(int n) {
    // The unsigned product wraps around instead of overflowing, so any n gives a seed, and the
    // same n gives the same picture.
    std::mt19937 random(quint32(n) * 2654435761u + 17);
    QImage image(754, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);

    // y is the baseline of the next line. The first line is at 30 and the one or two stem lines
    // start at 60, which leaves y at 90 or 120. The choices then follow 36 apart, the last at 204
    // or 234, inside the height of 320.
    int y = 30;
    painter.drawText(16, y, QStringLiteral("%1. ").arg(n) + randomText(random, 28));
    y += 30;
    std::uniform_int_distribution<int> stemLines(1, 2);
    for (int i = stemLines(random); i > 0; --i) {
        // 34 full-width characters of 20 pixels take 680, so a line from 16 ends near 696 of the
        // 754 pixels.
        painter.drawText(16, y, randomText(random, 34));
        y += 30;
    }
    std::uniform_int_distribution<int> choiceLength(4, 20);
    for (const char* letter : {"A", "B", "C", "D"}) {
        y += 6;
        painter.drawText(36, y,
                         QString::fromLatin1(letter) + QStringLiteral(". ") +
                             randomText(random, choiceLength(random)));
        y += 30;
    }
    // Painting has to end before the image is converted.
    painter.end();
    // Grey levels are all a text picture needs; in colour it would be three
    // times the size of a typical question picture.
    return pngBytes(image.convertToFormat(QImage::Format_Grayscale8));
}

BenchBank cachedBank(const QString& cacheFolder, int questions) {
    BenchBank bank;
    bank.questions = questions;
    bank.folder = QDir(cacheFolder)
                      .filePath(QStringLiteral("bank-%1-%2/").arg(kBankGeneration).arg(questions));
    bank.path = bank.folder + QStringLiteral("data.dat");
    bank.pictureBytes = totalPictureBytes(bank.folder);
    // Both the data file and a positive byte count are needed; otherwise the bank is made again.
    if (QFileInfo(bank.path).isFile() && bank.pictureBytes > 0) {
        bank.fileBytes = QFileInfo(bank.path).size();
        return bank;
    }

    if (!QDir().mkpath(bank.folder))
        throw std::runtime_error("cannot make the bank folder");
    testbanks::BankRecipe recipe;
    bank.pictureBytes = 0;
    for (int n = 1; n <= questions; ++n) {
        const QByteArray png = questionPicture(n);
        bank.pictureBytes += png.size();
        // The answers go round A, B, C, D by number: question 1 has A, question 4 has D and
        // question 5 has A again.
        recipe.questions.push_back({jet::Value::integer(n), jet::Value::bytes(png),
                                    jet::Value::text(QString(QChar(u'A' + (n - 1) % 4)))});
    }
    recipe.versions.front().libraryVersion = jet::Value::text(QStringLiteral("20261216"));
    recipe.password = benchPassword();

    // Written under another name first, because the lookup above goes by the final name.
    const QString partial = bank.path + QStringLiteral(".part");
    testbanks::writeBank(partial, recipe);
    testbanks::writeSettingsFile(bank.folder, benchPassword());
    QFile count(bank.folder + QStringLiteral("picture-bytes"));
    if (!count.open(QIODevice::WriteOnly) || count.write(QByteArray::number(bank.pictureBytes)) < 0)
        throw std::runtime_error("cannot note the picture bytes");
    count.close();
    // QFile::rename() does not replace an existing file, so an old one has to go first.
    QFile::remove(bank.path);
    if (!QFile::rename(partial, bank.path))
        throw std::runtime_error("cannot put the bank in place");
    bank.fileBytes = QFileInfo(bank.path).size();
    return bank;
}

BenchBank copiedBank(const BenchBank& bank, const QString& folder) {
    // The number of questions and the byte counts carry over, since the data file is copied
    // unchanged.
    BenchBank copy = bank;
    copy.folder = QDir(folder).absolutePath() + QLatin1Char('/');
    copy.path = copy.folder + QStringLiteral("data.dat");
    QDir().mkpath(copy.folder);
    // QFile::copy() refuses to overwrite, so the copy left by an earlier run is removed.
    QFile::remove(copy.path);
    if (!QFile::copy(bank.path, copy.path))
        throw std::runtime_error("cannot copy the bank");
    // A copied file takes over the permissions of its source; the runs that write need an
    // owner-writable one.
    QFile(copy.path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    testbanks::writeSettingsFile(copy.folder, benchPassword());
    return copy;
}

} // namespace bench
