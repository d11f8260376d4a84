/*
 * Measures two things a user waits for in the real main window, run inside this process: going to
 * another question and saving the progress. Each is timed beside the least work it needs, decoding
 * the picture in one case and a synced write of one page in the other. A guard object prepares the
 * program's global state, shows the window and puts the overrides back afterwards. Message boxes
 * are counted by a hook, and a non-zero count after the loop turns the whole measurement into an
 * error.
 */
#include "bench_figures.h"

#include "database/dataset/dataset.h"
#include "png/png_decode.h"
#include "questionbank/bank_schema.h"
#include "test_main/bank_operations.h"
#include "test_main/question_display.h"
#include "test_main/quiz_state.h"
#include "test_main/test_main.h"
#include "test_main/timage.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace {

// The main window as the program makes and shows it, on a 1024 x 768 screen,
// with message boxes counted instead of shown.
class ShownMainWindow {
public:
    // The order matters: the screen size, the quiz state, the program folder and the hook must be
    // in place before CreateMainWindow, which starts on the bank at once. The hook holds `this`,
    // so the object must stay where it was made.
    explicit ShownMainWindow(const BenchBank& bank) {
        ui::setScreenSizeOverride(QSize(1024, 768));
        ui::resetTermination();
        ResetQuizStateToLoad();
        SetProgramFolderOverride(bank.folder);
        ui::setMessageBoxHook([this](const ui::MessageBoxRecord&) { ++boxes_; });
        window_ = CreateMainWindow();
        // A start that failed may show itself just by a message box or a request to end, so both
        // are checked before the window is used.
        if (ui::terminationRequested() || boxes_ != 0)
            throw std::runtime_error("the main window did not start on the bench bank");
        window_->showMaximized();
        QElapsedTimer waited;
        waited.start();
        // Showing goes through the event loop, so events are handled until the window is visible,
        // for at most 5 seconds. The extra pass afterwards handles what is still queued, so that
        // it doesn't fall into the first timing.
        while (!window_->isVisible() && waited.elapsed() < 5000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~ShownMainWindow() {
        // The window goes first, while the hook and the overrides still hold: a box raised during
        // its destruction is then counted and not shown.
        window_.reset();
        ui::setMessageBoxHook({});
        SetProgramFolderOverride(QString());
        ui::setScreenSizeOverride(QSize());
    }
    TForm_main& form() { return *window_; }
    int boxes() const { return boxes_; }

private:
    MainWindowPtr window_;
    int boxes_ = 0;
};

double msSince(qint64 start) {
    return double(monotonicNs() - start) / 1e6;
}

} // namespace

void measureQuestionSwitch(const BenchBank& bank, int rounds, ResultTable& table) {
    ShownMainWindow shown(bank);
    TForm_main& form = shown.form();
    // At most 50 questions are visited in each round, however large the bank, so 3 rounds on a
    // bank of 1000 give 150 samples.
    const int questions = std::min(bank.questions, 50);

    std::vector<double> switches;
    std::vector<double> decodes;
    std::vector<double> repaints;
    std::vector<double> pictureRepaints;
    for (int round = 0; round < rounds; ++round) {
        for (int n = 1; n <= questions; ++n) {
            // Records count from 1. The move and the fetching of the picture's bytes are not
            // timed; the switch below covers ShowCurrentQuestion alone.
            if (!MoveToRecord(form, n))
                throw std::runtime_error("cannot move to a question");
            const QByteArray bytes = form.ADOQuery1->fieldByName(QStringLiteral("pic")).asBytes();

            // Whichever runs second finds the bytes and the decoder's tables
            // in the cache: take turns so neither side has that advantage.
            const auto timeSwitch = [&] {
                const qint64 start = monotonicNs();
                if (ShowCurrentQuestion(form, 0) != ShowResult::Shown)
                    throw std::runtime_error("a question was not shown");
                switches.push_back(msSince(start));
            };
            const auto timeDecode = [&] {
                const qint64 start = monotonicNs();
                // The time is taken while `decoded` is still alive, so freeing the pixels is not
                // counted.
                const pic::PngDecodeResult decoded = pic::decodePng(bytes);
                decodes.push_back(msSince(start));
                if (!decoded.ok())
                    throw std::runtime_error("a picture did not decode");
            };
            // The parity changes with the question and with the round: question 1 decodes first in
            // round 0 and switches first in round 1. Over two rounds every question has been timed
            // in both orders.
            if ((round + n) % 2 == 0) {
                timeSwitch();
                timeDecode();
            } else {
                timeDecode();
                timeSwitch();
            }

            qint64 start = monotonicNs();
            // repaint() paints before it returns, where update() would only queue the painting and
            // leave nothing to time.
            form.repaint();
            repaints.push_back(msSince(start));

            start = monotonicNs();
            form.repaint(form.Image1->geometry());
            pictureRepaints.push_back(msSince(start));
        }
    }
    if (shown.boxes() != 0)
        throw std::runtime_error("a message box came up while switching questions");
    const double show = median(switches);
    const double decode = median(decodes);
    // The ratio is made of two medians: a switch of 11 ms over a decode of 10 ms gives 1.1,
    // against the limit of 1.2.
    table.addJudged(QStringLiteral("question switch (ShowCurrentQuestion)"), formatMs(show),
                    formatMs(decode) + QStringLiteral(" decode"), show / decode, 1.2);
    table.add(QStringLiteral("  of which a whole-window repaint alone"), formatMs(median(repaints)),
              QString(), QString(), QString(), QString());
    table.add(QStringLiteral("  (a repaint of the picture's area alone)"),
              formatMs(median(pictureRepaints)), QString(), QString(), QString(), QString());
}

void measureProgressSave(const BenchBank& bank, int repeats, ResultTable& table) {
    ShownMainWindow shown(bank);
    TForm_main& form = shown.form();

    // Placed in the bank's folder so that both kinds of write go to the same place. The name is
    // simply appended, so bank.folder must end with a separator.
    const QString floorPath = bank.folder + QStringLiteral("floor-write.bin");
    const int fd = ::open(QFile::encodeName(floorPath).constData(),
                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot make the floor file");
    QByteArray page(4096, '\x5a');
    // The page is written and synced once before the timing, so the timed writes replace a page
    // that exists and don't have to lengthen the file.
    if (::pwrite(fd, page.constData(), page.size(), 0) != page.size())
        throw std::runtime_error("cannot write the floor file");
    ::fsync(fd);

    // A reference to the database the form itself has open, so the direct writes below go through
    // the same engine object as the window's connection.
    jet::Database& db = form.ADOConnection1->database();
    const QString& progressTable = questionbank::progressTable().name;
    const QString completeNum = QString::fromLatin1(questionbank::column::completeNum);
    // The row is located once, outside the timing. The progress table must have at least one row,
    // as at(0) needs it.
    const jet::RowLocation row = db.readTable(progressTable).rows.at(0).location;

    std::vector<double> saves;
    std::vector<double> engineWrites;
    std::vector<double> plainWrites;
    for (int i = 0; i < repeats; ++i) {
        // The number changes every round, so a save always has a new value to store. The direct
        // write then puts the same number in the row, and the bank is left changed afterwards.
        CurrentNumber = 100 + i;
        qint64 start = monotonicNs();
        SavePracticeProgress(form);
        saves.push_back(msSince(start));

        start = monotonicNs();
        db.setInteger(progressTable, row, completeNum, 100 + i);
        engineWrites.push_back(msSince(start));

        // Changes one byte so that each round writes different contents from the round before; the
        // value wraps after 256 rounds, which does no harm.
        page[0] = char(i);
        start = monotonicNs();
        // The write and the fsync are timed together, since pwrite alone may return with the data
        // still in the page cache. A short write counts as a failure.
        if (::pwrite(fd, page.constData(), page.size(), 0) != page.size() || ::fsync(fd) != 0)
            throw std::runtime_error("cannot write the floor file");
        plainWrites.push_back(msSince(start));
    }
    ::close(fd);
    QFile::remove(floorPath);
    if (shown.boxes() != 0)
        throw std::runtime_error("saving the progress brought up a message box");

    // All three medians come from the same rounds, where the save, the engine's write and the
    // plain write follow one another. A save of 6 ms over a plain write of 4 ms is stated as a
    // ratio of 1.5, without a verdict.
    const double save = median(saves);
    const double plain = median(plainWrites);
    table.add(QStringLiteral("progress save (SavePracticeProgress)"), formatMs(save),
              formatMs(plain) + QStringLiteral(" pwrite+fsync"), ratioText(save / plain),
              QStringLiteral("stated"), QString());
    table.add(QStringLiteral("  of which jet setInteger alone"), formatMs(median(engineWrites)),
              formatMs(plain), ratioText(median(engineWrites) / plain), QStringLiteral("stated"),
              QString());
}

} // namespace bench
