// The questions drawn on several threads: the same pictures and proof pages,
// to the byte, as on one, and progress for every question in order on the
// calling thread; the ordered work under the drawing (results taken in
// order, never too many waiting, work side by side, a failure thrown to the
// caller); the number of threads a teacher can ask for.

#include "authoring/drawing_threads.h"
#include "authoring/question_pictures.h"
#include "authoring/source_reading.h"
#include "authoring/work_in_order.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace authoring;

namespace {

// Handed to readSource and to drawQuestionPictures as the folder, so pictures/tree.png in ourForm
// is looked up from here.
const QString kExamples = QStringLiteral(CHENGXIU_SOURCE_DIR "/examples");
// The tests expect exactly 3 proof pages for this number, and the row with 3 threads is meant as a
// thread a page. Change it and both have to be looked at again.
constexpr int kQuestions = 53; // three proof pages, the last not full

// Our own form: code in every third question, the example's picture in
// every fifth, options short (four in a row), long (one a line) and
// middling (two in a row) in turn.
QByteArray ourForm() {
    QByteArray out;
    for (int n = 1; n <= kQuestions; ++n) {
        const QByteArray number = QByteArray::number(n);
        // The letter after the hashes runs B, C, D, A: question 1 gives 'A' + 1, question 4 gives
        // 'A' + 0. The number in the stem makes every question's picture its own, so a swap of two
        // questions would show.
        out += "### " + QByteArray(1, char('A' + n % 4)) + "\n第 " + number +
               " 题：下列说法中正确的是（  ）。\n";
        if (n % 3 == 0)
            out += "~~~\nint s = 0;\nfor (int i = 1; i <= " + number +
                   "; i++)\n    s += i * i;\ncout << s;\n~~~\n";
        // Code and picture meet where n divides by both 3 and 5, first in question 15.
        if (n % 5 == 0)
            out += "图片：pictures/tree.png\n";
        for (int i = 0; i < 4; ++i) {
            // Unique in the whole source: question 1 has 4 to 7, question 2 has 8 to 11. Options
            // put under the wrong question would change its picture.
            const QByteArray option = QByteArray::number(n * 4 + i);
            out += QByteArray(1, char('A' + i)) + ". " +
                   (n % 3 == 1 ? option
                    : n % 3 == 2 ? "断电以后内存中的数据会全部丢失，硬盘上的第 " + option +
                                       " 个文件却仍然保存完好，可以再读出来"
                                 : "高速缓存 " + option) +
                   '\n';
        }
        out += '\n';
    }
    return out;
}

// GIFT: subscripts and superscripts of HTML, TeX, code in <pre>.
QByteArray giftForm() {
    QByteArray out;
    // The remainder of n by 3 picks the kind: 1 is TeX, 2 is code, 0 is HTML scripts. GIFT uses
    // braces for the answers, so those of the TeX are escaped in the source: question 1 holds
    // x^\{1\}. In the code questions the stream operator is written as entities because the stem
    // is HTML, and the second answer is the right one: question 5 prints 10.
    for (int n = 1; n <= kQuestions; ++n) {
        const QByteArray number = QByteArray::number(n);
        if (n % 3 == 0)
            out += "::" + number + ":: [html]<p>H<sub>2</sub>O 里有 " + number +
                   " 个分子，2<sup>10</sup> 等于（  ）。</p>{=1024 ~20 ~100 ~210}\n\n";
        else if (n % 3 == 1)
            out += "::" + number + ":: \\\\(\\\\frac\\{1\\}\\{2\\} + x^\\{" + number +
                   "\\}\\\\) 的值是{=A ~B ~C ~D}\n\n";
        else
            out += "::" + number + ":: [html]<p>执行下面的程序段，输出的结果是（  ）。</p>" +
                   "<pre>int a = " + number +
                   ";\ncout &lt;&lt; a * 2;</pre>{~1 =" + QByteArray::number(2 * n) + " ~3 ~4}\n\n";
    }
    return out;
}

// What one run of the drawing gave, together with what its progress callback saw, so that two runs
// can be compared after both have ended.
struct Drawn {
    QuestionPictures pictures;
    QStringList progress; // "drawn/total", as called
    bool progressOnCaller = true;
};

// Reads the source afresh, draws it on the given number of threads and records the progress calls.
// A source that reads with problems ends the whole test program, so callers get a complete result
// or none.
Drawn drawnOn(const QByteArray& source, int threads) {
    const ReadSource read = readSource(source, std::nullopt, kExamples);
    // Starts with what reading reported, and is looked at only after the drawing.
    std::vector<SourceProblem> problems = read.parsed.problems;
    Drawn drawn;
    // Taken before the drawing starts, as inside the callback currentThread() names whichever
    // thread made the call.
    QThread* const caller = QThread::currentThread();
    drawn.pictures = drawQuestionPictures(
        read.parsed.questions, kExamples, problems,
        [&drawn, caller](int done, int total) {
            // Written without a lock, which holds only while the callback runs on the calling
            // thread. The next line records whether it did, and one call elsewhere leaves the flag
            // false for good.
            drawn.progress << QStringLiteral("%1/%2").arg(done).arg(total);
            drawn.progressOnCaller = drawn.progressOnCaller && QThread::currentThread() == caller;
        },
        threads);
    // qFatal and not QVERIFY: the macro leaves by a plain return, which a function returning Drawn
    // can't have.
    if (!problems.empty())
        qFatal("the test source has problems: %s", qPrintable(problems.front().text));
    return drawn;
}

// Lets work wait until as many items as it needs are under way at once, or
// a generous time has passed.
class Meeting {
public:
    // For one use: arrived_ only grows, so once the expected number is reached later arrivals pass
    // straight through.
    explicit Meeting(int expected) : expected_(expected) {}

    // Whether all had arrived in time.
    bool arriveAndWait() {
        // The mutex guards arrived_. wait_for gives it up while waiting, otherwise the second
        // arrival could never get in to be counted.
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        all_.notify_all();
        // Returns the condition's value at the end, so false means the time ran out. With 3
        // expected, two wait and the third finds 3 >= 3 at once, having already woken the others.
        // The limit turns work done one after another into a failed check and not a test that
        // hangs.
        return all_.wait_for(lock, std::chrono::seconds(30),
                             [this] { return arrived_ >= expected_; });
    }

private:
    const int expected_;
    int arrived_ = 0;
    std::mutex mutex_;
    std::condition_variable all_;
};

} // namespace

// Checks the drawing from the outside in. The picture tests compare whole results of drawnOn with
// a run on one thread; the runInOrder tests use small lambdas that count and record; the last test
// goes through the environment variable. Qt Test calls the slots on one object, which is why
// oneThread_ lasts from row to row.
class TestPicturesOnThreads : public QObject {
    Q_OBJECT

    // Each source drawn on one thread once, for every row that compares with it.
    std::map<QByteArray, Drawn> oneThread_;

    // Keyed by the bytes of the source, so the three rows of ourForm share one drawing. The
    // reference stays good when another source is added later, since inserting into a std::map
    // doesn't move its elements.
    const Drawn& onOneThread(const QByteArray& source) {
        auto drawn = oneThread_.find(source);
        if (drawn == oneThread_.end())
            drawn = oneThread_.emplace(source, drawnOn(source, 1)).first;
        return drawn->second;
    }

private slots:
    void sameOnAnyNumberOfThreads_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("threads");
        QTest::newRow("our form, 2 threads") << ourForm() << 2;
        QTest::newRow("our form, a thread a page") << ourForm() << 3;
        QTest::newRow("our form, more threads than pages") << ourForm() << 8;
        QTest::newRow("GIFT with scripts and TeX, 2 threads") << giftForm() << 2;
    }
    void sameOnAnyNumberOfThreads() {
        QFETCH(QByteArray, source);
        QFETCH(int, threads);
        const Drawn& one = onOneThread(source);
        const Drawn many = drawnOn(source, threads);
        // The sizes come first: a failed QCOMPARE leaves the function, so the loop below never
        // indexes past the end of a short result.
        QCOMPARE(int(one.pictures.questions.size()), kQuestions);
        QCOMPARE(int(one.pictures.proofPages.size()), 3);
        QCOMPARE(int(many.pictures.questions.size()), kQuestions);
        for (int i = 0; i < kQuestions; ++i) {
            const RenderedQuestion& a = one.pictures.questions[size_t(i)];
            const RenderedQuestion& b = many.pictures.questions[size_t(i)];
            // Compared with the position as well as with the other run, since two runs could agree
            // on the same wrong order.
            QCOMPARE(b.number, i + 1);
            QCOMPARE(b.number, a.number);
            QCOMPARE(b.line, a.line);
            QCOMPARE(b.answer, a.answer);
            // Two empty pictures would compare equal, hence the check that there is one. The
            // message on failure is the question's number.
            QVERIFY2(!a.png.isEmpty() && b.png == a.png, qPrintable(QString::number(i + 1)));
        }
        // Guards the comparison itself: if every question gave the same picture, the loop above
        // would pass whatever the order.
        QVERIFY(one.pictures.questions[0].png != one.pictures.questions[1].png);
        QVERIFY(many.pictures.proofPages == one.pictures.proofPages);
        QCOMPARE(many.pictures.warnings, one.pictures.warnings);

        // From 1/53 to 53/53. Comparing the whole list catches a missing, doubled or late call and
        // a wrong total in one step.
        QStringList expected;
        for (int n = 1; n <= kQuestions; ++n)
            expected << QStringLiteral("%1/%2").arg(n).arg(kQuestions);
        QCOMPARE(one.progress, expected);
        QCOMPARE(many.progress, expected);
        QVERIFY(many.progressOnCaller);
    }

    void takenInOrder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("ahead");
        QTest::newRow("many items") << 200 << 4 << 8;
        QTest::newRow("one ahead") << 50 << 4 << 1;
        QTest::newRow("more threads than items") << 3 << 8 << 16;
        QTest::newRow("one item") << 1 << 4 << 8;
        QTest::newRow("none") << 0 << 4 << 8;
        QTest::newRow("one thread") << 20 << 1 << 1;
    }
    // The lambdas only record, and the checks follow once runInOrder has returned: a QVERIFY
    // failing inside a lambda would leave just the lambda and let the run go on.
    void takenInOrder() {
        QFETCH(int, count);
        QFETCH(int, threads);
        QFETCH(int, ahead);
        // Given its full size at once, because atomics can't be moved and the vector could not
        // grow.
        std::vector<std::atomic<int>> worked(static_cast<size_t>(count));
        std::atomic<int> taken{0};
        std::atomic<bool> withinReach{true};
        std::vector<int> order;
        bool takenOnCaller = true;
        bool workedBeforeTaken = true;
        QThread* const caller = QThread::currentThread();
        runInOrder(
            count, threads, ahead,
            [&](int i) {
                // An item may be under way only within ahead places of the next one to be taken.
                // With ahead 8 and 3 taken, item 10 is allowed and item 11 is not.
                if (i >= taken + ahead)
                    withinReach = false;
                ++worked[size_t(i)];
            },
            [&](int i) {
                order.push_back(i);
                takenOnCaller = takenOnCaller && QThread::currentThread() == caller;
                workedBeforeTaken = workedBeforeTaken && worked[size_t(i)] == 1;
                // Counted last, so while an item is being taken it still uses up one of the places
                // ahead.
                ++taken;
            });
        // For a count of 0 this is empty, as order must then be: neither lambda may have been
        // called.
        std::vector<int> expected(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            expected[size_t(i)] = i;
        QVERIFY(order == expected);
        for (const std::atomic<int>& times : worked)
            QCOMPARE(times.load(), 1);
        QVERIFY(takenOnCaller);
        QVERIFY(workedBeforeTaken);
        QVERIFY(withinReach);
    }

    // Passes only if the three items are under way at the same moment. Were there room for just
    // two, both would wait out their time and return false, and the third alone would find 3
    // arrived, leaving met at 1.
    void workSideBySide() {
        Meeting meeting(3);
        std::atomic<int> met{0};
        std::atomic<bool> onCaller{false};
        QThread* const caller = QThread::currentThread();
        runInOrder(
            3, 3, 3,
            [&](int) {
                onCaller = onCaller || QThread::currentThread() == caller;
                if (meeting.arriveAndWait())
                    ++met;
            },
            [](int) {});
        QCOMPARE(met.load(), 3);
        QVERIFY(!onCaller);
    }

    void failureThrownToCaller_data() {
        QTest::addColumn<bool>("inWork");
        QTest::addColumn<int>("threads");
        QTest::newRow("in work") << true << 4;
        QTest::newRow("in take") << false << 4;
        QTest::newRow("in work, one thread") << true << 1;
    }
    void failureThrownToCaller() {
        QFETCH(bool, inWork);
        QFETCH(int, threads);
        // Well inside the 100 items, so there are results to take before it and work left to drop
        // after it.
        constexpr int kFailing = 7;
        int lastTaken = -1;
        try {
            runInOrder(
                100, threads, 8,
                [inWork](int i) {
                    if (inWork && i == kFailing)
                        throw std::runtime_error("work failed");
                },
                [inWork, &lastTaken](int i) {
                    if (!inWork && i == kFailing)
                        throw std::runtime_error("take failed");
                    lastTaken = i;
                });
            // Reached only when the exception was swallowed; without it such a run could pass.
            QFAIL("nothing thrown");
        } catch (const std::runtime_error& e) {
            // Both lambdas throw the same type, so the text is what tells which failure came
            // through.
            QCOMPARE(QString::fromLatin1(e.what()),
                     inWork ? QStringLiteral("work failed") : QStringLiteral("take failed"));
        }
        // Item 6 in every row: results before the failing item are still handed over, and none
        // after it, even if their work was already done. In the take rows the throw comes before
        // lastTaken is set, which gives the same number.
        QCOMPARE(lastTaken, kFailing - 1);
    }

    void threadsAskedFor_data() {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<int>("count"); // 0: one per core
        QTest::addColumn<bool>("warned");
        // A null QByteArray, which the test turns into a variable that isn't set at all.
        QTest::newRow("not set") << QByteArray() << 0 << false;
        QTest::newRow("one") << QByteArray("1") << 1 << false;
        QTest::newRow("blanks around") << QByteArray(" 3 ") << 3 << false;
        QTest::newRow("the most") << QByteArray::number(kMostDrawingThreads) << kMostDrawingThreads
                                  << false;
        QTest::newRow("zero") << QByteArray("0") << 0 << true;
        // One past the limit falls back to the count per core with a warning; it is not cut down
        // to the limit.
        QTest::newRow("too many") << QByteArray::number(kMostDrawingThreads + 1) << 0 << true;
        QTest::newRow("negative") << QByteArray("-2") << 0 << true;
        QTest::newRow("not a number") << QByteArray("all") << 0 << true;
    }
    void threadsAskedFor() {
        QFETCH(QByteArray, asked);
        QFETCH(int, count);
        QFETCH(bool, warned);
        if (asked.isNull())
            qunsetenv("CHENGXIU_BANK_THREADS");
        else
            qputenv("CHENGXIU_BANK_THREADS", asked);
        const DrawingThreads threads = drawingThreads();
        // Cleared before the checks, because a failed one returns at once and would leave the
        // value set for the rows that follow.
        qunsetenv("CHENGXIU_BANK_THREADS");
        // A count of 0 in the row stands for the machine's own number, held between 1 and
        // kMostDrawingThreads, so the test gives the same verdict on small and large machines.
        QCOMPARE(threads.count,
                 count > 0 ? count : qBound(1, QThread::idealThreadCount(), kMostDrawingThreads));
        QCOMPARE(!threads.warning.isEmpty(), warned);
        // The warning has to repeat what was asked, such as -2 or all, so that the teacher can
        // recognise the setting.
        if (warned)
            QVERIFY(threads.warning.contains(QString::fromLatin1(asked.trimmed())));
    }
};

QTEST_MAIN(TestPicturesOnThreads)
#include "tst_pictures_on_threads.moc"
