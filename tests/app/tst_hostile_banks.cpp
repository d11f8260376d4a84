// Banks damaged on purpose, and the inputs the fuzz targets found: the engine
// reports a clean error (or reads cleanly), and the program shows one of its
// own boxes and goes on or ends as it should; no crash, no hang.

#include "support_banks.h"

#include "fuzz/read_everything.h"
#include "test_main/bank_operations.h"
#include "test_main/question_display.h"
#include "ui/application.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <map>
#include <set>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

constexpr int kPage = 4096;
constexpr int kDataPage = 0x01;
constexpr int kDefinitionPage = 0x02;

const QString kConnectFailed = QStringLiteral("连接题库失败!\r\r程序将退出。");
const QString kInUse =
    QStringLiteral("题库文件正被其他程序使用，无法打开。\r\r请关闭其他程序后重试。");
const QString kPictureFailed = QStringLiteral("图片显示失败!");

quint32 crc32(const QByteArray& bytes) {
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

QByteArray chunk(const char* type, const QByteArray& body) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    const QByteArray typed = QByteArray(type, 4) + body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return out + typed + crc;
}

// A structurally sound PNG whose header claims the given size; its image
// data holds one scanline's worth.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;                                                  // bit depth
    header[9] = 2;                                                  // RGB
    const QByteArray zlib = qCompress(QByteArray(64, '\0')).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", QByteArray());
}

// Noise does not compress: this picture needs a chain of long-value rows.
QByteArray noisePng() {
    QImage image(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The small bank the damage is done to: three questions, the second with a
// picture spread over a chain of four long-value rows.
BankSpec smallBank() {
    BankSpec recipe;
    recipe.questions = 3;
    recipe.pictures[2] = jet::Value::bytes(noisePng());
    return recipe;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

quint32 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
void putLe16(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}
void putLe32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}

int pageType(const QByteArray& bank, int page) {
    return quint8(bank[page * kPage]);
}
bool isLongValuePage(const QByteArray& bank, int page) {
    return pageType(bank, page) == kDataPage && bank.mid(page * kPage + 4, 4) == "LVAL";
}

// The data page holding the rows of the table that has a column named
// `column`: the data page owned by the definition page naming that column.
int dataPageOf(const QByteArray& bank, const QString& column) {
    const QByteArray name(reinterpret_cast<const char*>(column.utf16()), column.size() * 2);
    const int pages = int(bank.size() / kPage);
    for (int d = 1; d < pages; ++d) {
        if (pageType(bank, d) != kDefinitionPage || !bank.mid(d * kPage, kPage).contains(name))
            continue;
        for (int p = 1; p < pages; ++p)
            if (pageType(bank, p) == kDataPage && !isLongValuePage(bank, p) &&
                le32(bank, p * kPage + 4) == quint32(d))
                return p;
    }
    return -1;
}

// Pages only other engines read: the system tables besides the catalog
// MSysObjects (their definitions, rows and usage maps), every index page,
// and the catalog's own long values (the database properties, written before
// the catalog's rows). Our program reads tables row by row through the
// catalog and never needs them.
std::set<int> pagesOnlyOtherEnginesRead(const QByteArray& bank) {
    constexpr int catalogDefinition = 2;
    const int pages = int(bank.size() / kPage);
    std::set<int> others;
    std::map<int, std::set<int>> mapUsers; // usage-map page -> definitions naming it
    int firstCatalogRows = pages;
    for (int p = 1; p < pages; ++p) {
        const int type = pageType(bank, p);
        if (type == kDefinitionPage) {
            if (p != catalogDefinition && quint8(bank[p * kPage + 40]) == 0x53)
                others.insert(p);
            for (int field : {55, 59})
                mapUsers[int(le32(bank, p * kPage + field) >> 8)].insert(p);
        } else if (type == 0x03 || type == 0x04) {
            others.insert(p);
        } else if (type == kDataPage && !isLongValuePage(bank, p) &&
                   le32(bank, p * kPage + 4) == quint32(catalogDefinition)) {
            firstCatalogRows = std::min(firstCatalogRows, p);
        }
    }
    for (int p = 1; p < pages; ++p) {
        if (pageType(bank, p) != kDataPage)
            continue;
        if (isLongValuePage(bank, p)) {
            if (p < firstCatalogRows)
                others.insert(p);
        } else if (others.count(int(le32(bank, p * kPage + 4)))) {
            others.insert(p);
        } else if (mapUsers.count(p) &&
                   std::all_of(mapUsers[p].begin(), mapUsers[p].end(),
                               [&others](int user) { return others.count(user) > 0; })) {
            others.insert(p);
        }
    }
    return others;
}

bool isCjk(QChar c) {
    return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff;
}
bool hasChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(), isCjk);
}

// What the program did with a bank: its boxes, whether it ended, and how many
// questions it could show.
struct ProgramOutcome {
    bool terminated = false;
    std::vector<ui::MessageBoxRecord> boxes;
    int shown = 0;
    QString describe() const {
        QStringList lines;
        for (const ui::MessageBoxRecord& box : boxes)
            lines << box.title + QLatin1Char('|') + box.text;
        return QStringLiteral("terminated %1; shown %2; boxes:\n").arg(terminated).arg(shown) +
               lines.join(QLatin1Char('\n'));
    }
};

// Starts the program on the folder's bank, then (when it did not end) shows
// every question in turn and stores the progress, as a practice does.
ProgramOutcome runProgram(const QString& folder) {
    ProgramOutcome outcome;
    MainWindowRun run(folder);
    outcome.terminated = run.terminated();
    if (!outcome.terminated) {
        TForm_main& w = run.window();
        if (w.ADOQuery1->active()) {
            const int count = w.ADOQuery1->recordCount();
            for (int n = 1; n <= count; ++n)
                ui::runGuarded([&] {
                    if (MoveToRecord(w, n) && ShowCurrentQuestion(w) == ShowResult::Shown)
                        ++outcome.shown;
                });
        }
        ui::runGuarded([&] { SavePracticeProgress(w); });
    }
    outcome.boxes = run.boxes();
    return outcome;
}

// Every box is one of the program's own, in its words.
void verifyOwnBoxes(const ProgramOutcome& outcome) {
    for (const ui::MessageBoxRecord& box : outcome.boxes) {
        const QString line = box.title + QLatin1Char('|') + box.text;
        QVERIFY2(!box.text.contains(support::defaultPassword()), qPrintable(line));
        if (box.icon == ui::BoxIcon::Warning) {
            QCOMPARE(box.title, QStringLiteral("程序运行错误"));
            QCOMPARE(box.text, kConnectFailed);
            QVERIFY(outcome.terminated);
        } else if (box.icon == ui::BoxIcon::Information) {
            QCOMPARE(box.title, QStringLiteral("提示"));
            const QStringList own = {kInUse, kPictureFailed,
                                     QStringLiteral("读取上次练习完成题目数量失败!"),
                                     QStringLiteral("保存练习完成题目数量失败!")};
            QVERIFY2(own.contains(box.text), qPrintable(line));
        } else {
            // An error no handler takes: the standard box with the engine's
            // own plain-Chinese text.
            QCOMPARE(box.title, ui::applicationTitle());
            QVERIFY2(hasChinese(box.text), qPrintable(line));
        }
    }
}

// Reads the bytes every way the fuzz target does: through the engine and the
// dataset layer, every value and picture; aborts on anything but a clean error.
hostile::ReadSummary readEverything(const QByteArray& bytes) {
    const QString scratch = QDir::temp().filePath(
        QStringLiteral("chengxiu-hostile-%1.mdb").arg(QCoreApplication::applicationPid()));
    const hostile::ReadSummary summary = hostile::readEverything(scratch, bytes);
    QFile::remove(scratch);
    return summary;
}

// The engine's verdict on a bank: the first error text, or "" when every
// table reads.
QString engineError(const QString& path) {
    try {
        const auto db =
            jet::Database::open(path, jet::Database::Mode::ReadOnly, support::defaultPassword());
        for (const QString& name : db->tableNames())
            db->readTable(name);
    } catch (const jet::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

using Damage = std::function<bool(QByteArray&)>;

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestHostileBanks : public QObject {
    Q_OBJECT

    QByteArray pristine_; // the small bank as our writer makes it

private slots:
    void initTestCase();
    void truncatedAtEveryPage_data();
    void truncatedAtEveryPage();
    void garbagePage_data();
    void garbagePage();
    void wrongPageType_data();
    void wrongPageType();
    void craftedDamage_data();
    void craftedDamage();
    void hugePictureHeader();
    void fuzzFindings();

private:
    void runDamaged(const QByteArray& bytes, bool expectBox);
};

void TestHostileBanks::initTestCase() {
    BankFolder bank(smallBank());
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    pristine_ = readAll(bank.bankPath());
    QVERIFY(pristine_.size() % kPage == 0 && pristine_.size() / kPage > 8);
    // The fixture reads completely and starts without a box.
    QCOMPARE(engineError(bank.bankPath()), QString());
    const ProgramOutcome outcome = runProgram(bank.folder());
    QVERIFY2(outcome.boxes.empty(), qPrintable(outcome.describe()));
    QCOMPARE(outcome.shown, 3);
}

// Writes the damaged bank beside a fitting data.ini, reads it through the
// engine and the dataset layer, then runs the program on it.
void TestHostileBanks::runDamaged(const QByteArray& bytes, bool expectBox) {
    readEverything(bytes);
    BankFolder bank(smallBank());
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    QVERIFY(writeAll(bank.bankPath(), bytes));
    const QString error = engineError(bank.bankPath());
    QVERIFY2(error.isEmpty() || hasChinese(error), qPrintable(error));
    const ProgramOutcome outcome = runProgram(bank.folder());
    verifyOwnBoxes(outcome);
    if (expectBox)
        QVERIFY2(!outcome.boxes.empty(), qPrintable(outcome.describe()));
    // A bank the engine refuses shows no question.
    if (!error.isEmpty() && outcome.terminated)
        QCOMPARE(outcome.shown, 0);
}

void TestHostileBanks::truncatedAtEveryPage_data() {
    QTest::addColumn<int>("pages");
    const int total = int(pristine_.size() / kPage);
    for (int pages = 0; pages < total; ++pages)
        QTest::addRow("%d of %d pages", pages, total) << pages;
}

// Every page of the bank is in use, so every cut shows a box; the first three
// pages are needed to connect at all.
void TestHostileBanks::truncatedAtEveryPage() {
    QFETCH(int, pages);
    runDamaged(pristine_.left(pages * kPage), true);
}

void TestHostileBanks::garbagePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<quint32>("seed");
    const int total = int(pristine_.size() / kPage);
    for (int page = 0; page < total; ++page)
        for (quint32 seed : {1u, 2u})
            QTest::addRow("page %d, seed %u", page, seed) << page << (seed * 100 + quint32(page));
}

void TestHostileBanks::garbagePage() {
    QFETCH(int, page);
    QFETCH(quint32, seed);
    QByteArray bytes = pristine_;
    QRandomGenerator random(seed);
    for (int i = 0; i < kPage; ++i)
        bytes[page * kPage + i] = char(random.bounded(256));
    runDamaged(bytes, false);
}

void TestHostileBanks::wrongPageType_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    const int total = int(pristine_.size() / kPage);
    for (int page = 1; page < total; ++page)
        for (int type : {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xff})
            if (type != pageType(pristine_, page))
                QTest::addRow("page %d as type %d", page, type) << page << type;
}

// Every page the program reads (all but the database-wide usage map on page
// 1 and the pages only other engines read) is in use, so a page of the wrong
// kind shows a box; on the others the program must still run soundly.
void TestHostileBanks::wrongPageType() {
    QFETCH(int, page);
    QFETCH(int, type);
    QByteArray bytes = pristine_;
    bytes[page * kPage] = char(type);
    runDamaged(bytes, page != 1 && pagesOnlyOtherEnginesRead(pristine_).count(page) == 0);
}

void TestHostileBanks::craftedDamage_data() {
    QTest::addColumn<Damage>("damage");

    // The picture's chain of long-value rows (four of them) loops before the
    // value is complete: the second row points back to the first, or the
    // first to itself.
    const auto chainLoop = [](bool toItself) {
        return Damage([toItself](QByteArray& bank) {
            std::map<int, int> start; // page * 256 + row -> offset of the row in the file
            for (int p = 1; p < bank.size() / kPage; ++p)
                if (isLongValuePage(bank, p))
                    for (int r = 0; r < int(le16(bank, p * kPage + 12)); ++r)
                        start[p * 256 + r] =
                            p * kPage + int(le16(bank, p * kPage + 14 + 2 * r) & 0x1fff);
            std::map<int, int> next;
            std::set<int> pointedTo;
            for (const auto& [row, at] : start) {
                next[row] = int(le32(bank, at));
                pointedTo.insert(next[row]);
            }
            for (const auto& [head, at] : start) {
                if (pointedTo.count(head) || next[head] == 0 || !start.count(next[head]))
                    continue;
                if (toItself)
                    putLe32(bank, at, quint32(head));
                else
                    putLe32(bank, start[next[head]], quint32(head));
                return true;
            }
            return false;
        });
    };
    QTest::newRow("long-value chain loops back") << chainLoop(false);
    QTest::newRow("long-value row points to itself") << chainLoop(true);

    // Row offsets of the question table's data page.
    const auto rowOffset = [](int row, quint32 offset) {
        return Damage([row, offset](QByteArray& bank) {
            const int page = dataPageOf(bank, QStringLiteral("answer"));
            if (page < 0)
                return false;
            putLe16(bank, page * kPage + 14 + 2 * row, offset);
            return true;
        });
    };
    QTest::newRow("row offset past the page end") << rowOffset(1, 0x1f00);
    QTest::newRow("row offset at the page end") << rowOffset(0, kPage);
    QTest::newRow("row offset into the page header") << rowOffset(1, 4);
    QTest::newRow("row offset into the offset table") << rowOffset(2, 16);
    QTest::newRow("row offsets out of order") << rowOffset(0, 200);
    QTest::newRow("row count runs off the page") << Damage([](QByteArray& bank) {
        const int page = dataPageOf(bank, QStringLiteral("answer"));
        if (page < 0)
            return false;
        putLe16(bank, page * kPage + 12, 4000);
        return true;
    });
    QTest::newRow("catalog row offset past the page end") << Damage([](QByteArray& bank) {
        for (int p = 1; p < bank.size() / kPage; ++p)
            if (pageType(bank, p) == kDataPage && le32(bank, p * kPage + 4) == 2) {
                putLe16(bank, p * kPage + 14, 0x1ff0);
                return true;
            }
        return false;
    });
    QTest::newRow("long-value row offset past the page end") << Damage([](QByteArray& bank) {
        const std::set<int> others = pagesOnlyOtherEnginesRead(bank);
        for (int p = 1; p < bank.size() / kPage; ++p)
            if (isLongValuePage(bank, p) && others.count(p) == 0) {
                putLe16(bank, p * kPage + 14, 0x1ff0);
                return true;
            }
        return false;
    });
}

void TestHostileBanks::craftedDamage() {
    QFETCH(Damage, damage);
    QByteArray bytes = pristine_;
    QVERIFY(damage(bytes));
    QVERIFY(bytes != pristine_);
    const QString path = QDir::temp().filePath(
        QStringLiteral("chengxiu-crafted-%1.mdb").arg(QCoreApplication::applicationPid()));
    QVERIFY(writeAll(path, bytes));
    const QString error = engineError(path);
    QFile::remove(path);
    // Damage in the rows is reported, never read past or skipped silently.
    QVERIFY2(!error.isEmpty(), "the damaged bank read without an error");
    QVERIFY2(hasChinese(error), qPrintable(error));
    runDamaged(bytes, true);
}

void TestHostileBanks::hugePictureHeader() {
    const QByteArray huge = pngClaiming(100000, 100000);
    const pic::PngDecodeResult decoded = pic::decodePng(huge);
    QVERIFY(!decoded.ok());
    QVERIFY(hasChinese(decoded.problem));

    BankSpec recipe = smallBank();
    recipe.pictures[2] = jet::Value::bytes(huge);
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    MainWindowRun run(bank.folder());
    TForm_main& w = run.window();
    QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
    QVERIFY(MoveToRecord(w, 2));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Failed);
    QCOMPARE(run.boxes().size(), std::size_t(1));
    QCOMPARE(run.boxes()[0].icon, ui::BoxIcon::Information);
    QCOMPARE(run.boxes()[0].title, QStringLiteral("提示"));
    QCOMPARE(run.boxes()[0].text, kPictureFailed);
    // The questions around it still show.
    QVERIFY(MoveToRecord(w, 3));
    QCOMPARE(ShowCurrentQuestion(w), ShowResult::Shown);
}

// Each input the fuzz targets found a fault with: read every way, and (for a
// bank) the program started on it.
void TestHostileBanks::fuzzFindings() {
    const QDir dir(QStringLiteral(CHENGXIU_SOURCE_DIR "/fuzz/regressions"));
    const QStringList files =
        dir.entryList({QStringLiteral("bank-*"), QStringLiteral("png-*")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("no findings kept");
    for (const QString& name : files) {
        const QByteArray bytes = readAll(dir.filePath(name));
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        if (name.startsWith(QLatin1String("png-"))) {
            const pic::PngDecodeResult decoded = pic::decodePng(bytes);
            QVERIFY2(decoded.ok() || hasChinese(decoded.problem), qPrintable(name));
            continue;
        }
        runDamaged(bytes, false);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(name));
    }
}

QTEST_MAIN(TestHostileBanks)
#include "tst_hostile_banks.moc"
