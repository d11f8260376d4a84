/*
 * Times the rendering of a made-up question source in two ways, through the library inside this
 * process and through the command-line tool as a child process, and sets both against the cost of
 * merely encoding blank pictures. The same bytes feed both ways: the library takes them from
 * memory, the tool from a file in the cache folder. An environment variable carries the thread
 * count, so each path sets or clears it before its clock starts. Every timing helper throws when
 * its work fails, so a failed run can't enter the medians as a fast one.
 */
#include "bench_figures.h"

#include "authoring/question_drawing.h"
#include "authoring/source_render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <stdexcept>

namespace bench {

namespace {

// A teacher's source in our own form: stems of one or two lines, a code
// block in every third question, options short, middling and long in turn
// (one row, two rows, one a line).
QByteArray questionSource(int questions) {
    static const char* const stems[] = {
        "下列关于计算机存储器的说法中，正确的是（  ）。（第 %1 题）",
        "十进制数 %1 转换为二进制数以后，其中数字 1 的个数是（  ）。",
        "在 C++ 中，若变量 a 的值是 %1，执行下面的程序段以后输出的结果是（  ）。",
        "有 %1 名同学排成一排照相，其中甲、乙两人必须相邻，丙不能站在两端，"
        "一共有多少种不同的排法？请选出正确的答案（  ）。",
    };
    static const char* const options[][4] = {
        {"%1", "%2", "%3", "%4"},
        {"内存储器 %1", "外存储器 %2", "高速缓存 %3", "寄存器 %4"},
        {"断电以后内存中的数据会丢失，共 %1 项", "硬盘的读写速度比内存快 %2 倍",
         "CPU 可以直接读写硬盘上的第 %3 个文件", "U 盘属于内存储器的第 %4 种"},
    };
    QByteArray out = "# 基准测试用的题目\n";
    for (int n = 1; n <= questions; ++n) {
        // The answer letter and the stem go round every 4 questions, the options and the code
        // block every 3, so a combination repeats after 12. Question 5 gets answer B, stem 1, no
        // code block, options set 2 and the numbers 35 to 38.
        out += "\n### " + QByteArray(1, char('A' + n % 4)) + '\n';
        out += QString::fromUtf8(stems[n % 4]).arg(n).toUtf8() + '\n';
        if (n % 3 == 0)
            out += "~~~\nint s = 0;\nfor (int i = 1; i <= " + QByteArray::number(n) +
                   "; i++)\n    s += i * i;\ncout << s;\n~~~\n";
        const auto& texts = options[n % 3];
        // Each option text holds one marker, numbered %1 to %4 by its place. QString::arg replaces
        // the lowest-numbered marker present, so a single arg call fills "%3" as well as "%1".
        for (int i = 0; i < 4; ++i)
            out += QByteArray(1, char('A' + i)) + ". " +
                   QString::fromUtf8(texts[i]).arg(n * 7 + i).toUtf8() + '\n';
    }
    return out;
}

// Encoding as many blank question pictures as PNG files: the least any
// renderer must do per question.
double blankEncodingMs(int questions) {
    // Made and filled before the clock starts, so that the loop times encoding alone. The one
    // image is encoded again for each question.
    QImage blank(754, 320, QImage::Format_RGB888);
    blank.fill(Qt::white);
    const qint64 start = monotonicNs();
    for (int i = 0; i < questions; ++i) {
        if (authoring::encodePng(blank).isEmpty())
            throw std::runtime_error("a blank picture did not encode");
    }
    return double(monotonicNs() - start) / 1e6;
}

// CHENGXIU_BANK_THREADS set while it lives, then as it was.
class AskedThreads {
public:
    // The old value is read in the initialisers, before the body overwrites it. The variable
    // belongs to the whole process, so two of these may overlap only when nested.
    explicit AskedThreads(int threads)
        : was_(qgetenv(kName)), wasSet_(qEnvironmentVariableIsSet(kName)) {
        qputenv(kName, QByteArray::number(threads));
    }
    ~AskedThreads() {
        if (wasSet_)
            qputenv(kName, was_);
        else
            qunsetenv(kName);
    }
    AskedThreads(const AskedThreads&) = delete;
    AskedThreads& operator=(const AskedThreads&) = delete;

    static constexpr const char* kName = "CHENGXIU_BANK_THREADS";

private:
    const QByteArray was_;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for one set to nothing; the destructor must tell the two apart to put things back.
    const bool wasSet_;
};

double renderInProcessMs(const QByteArray& source, int questions) {
    // Set before the clock starts and put back on every way out, the throw included, so that later
    // runs in this process don't inherit the one-thread setting.
    const AskedThreads oneCore(1);
    const qint64 start = monotonicNs();
    const authoring::RenderedSource rendered =
        authoring::renderSource(source, QString(), authoring::SourceFormat::Chengxiu);
    // Taken before the result is checked, so the check isn't timed. A result with too few or too
    // many questions is refused as well, since its time would not be for the stated amount of
    // work.
    const double ms = double(monotonicNs() - start) / 1e6;
    if (!rendered.ok() || int(rendered.questions.size()) != questions)
        throw std::runtime_error("the bench source did not render");
    return ms;
}

// `threads` 0: as many as the tool takes by itself, one per core.
double renderCommandMs(const QString& sourcePath, const QString& dir, int threads) {
    // Clears what the previous run wrote, outside the timed part, so each run starts without an
    // output folder.
    QDir(dir).removeRecursively();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed even when a count is inserted next: with `threads` 0 a value inherited from the
    // caller's shell would otherwise limit the run that is meant to choose for itself.
    environment.remove(QString::fromLatin1(AskedThreads::kName));
    if (threads > 0)
        environment.insert(QString::fromLatin1(AskedThreads::kName), QString::number(threads));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    process.start(QStringLiteral(CHENGXIU_BANK_TOOL), {QStringLiteral("render"), sourcePath, dir});
    // A tool that can't be started also ends here, since waitForFinished then returns false. The
    // limit is ten minutes; the time returned covers the launch of the process as well as the
    // rendering.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("chengxiu-bank render failed on the bench source");
    return double(monotonicNs() - start) / 1e6;
}

} // namespace

void measureRender(const QString& cacheFolder, int questions, int repeats, ResultTable& table) {
    const QByteArray source = questionSource(questions);
    QDir().mkpath(cacheFolder);
    const QString sourcePath =
        QDir(cacheFolder).filePath(QStringLiteral("render-%1.txt").arg(questions));
    QFile file(sourcePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        throw std::runtime_error("the bench source was not written");
    // Closing flushes Qt's buffer, so the child process finds the whole source when it opens the
    // path.
    file.close();
    const QString out = QDir(cacheFolder).filePath(QStringLiteral("render-out"));

    std::vector<double> floors;
    std::vector<double> inProcess;
    std::vector<double> oneCore;
    std::vector<double> allCores;
    // The kinds of run alternate within each round, so a slow spell of the machine touches all of
    // them rather than the samples of one. `repeats` must be at least 1 for the medians to have
    // samples.
    for (int i = 0; i < repeats; ++i) {
        floors.push_back(blankEncodingMs(questions));
        inProcess.push_back(renderInProcessMs(source, questions));
        oneCore.push_back(renderCommandMs(sourcePath, out, 1));
        allCores.push_back(renderCommandMs(sourcePath, out, 0));
    }
    QDir(out).removeRecursively();
    const double floor = median(floors);
    const double library = median(inProcess);
    const double single = median(oneCore);
    const double command = median(allCores);
    const int cores = QThread::idealThreadCount();
    const QString floorText =
        formatMs(floor) + QStringLiteral(" encoding %1 blank pictures").arg(questions);
    table.add(QStringLiteral("render %1 questions in process on one core (read, lay out, draw, "
                             "encode, proof)")
                  .arg(questions),
              formatMs(library), floorText, ratioText(library / floor), QStringLiteral("stated"),
              QString());
    // The yes is given below 30 s, half of the 60 s named in the row: 29 s passes, 31 s does not.
    table.add(QStringLiteral("chengxiu-bank render, %1 questions, files written, on all %2 cores")
                  .arg(questions)
                  .arg(cores),
              formatMs(command), floorText, ratioText(command / floor),
              QStringLiteral("well under 60 s"),
              command < 30000 ? QStringLiteral("yes") : QStringLiteral("no"));
    // With one core the two commands have the same core to work with, so no gain can be asked for
    // and the verdict stays blank. With more, 550 ms against 1000 ms on one core gives 0.55 and
    // passes; 650 ms does not.
    const bool judged = cores >= 2;
    table.add(QStringLiteral("chengxiu-bank render, %1 questions, on all %2 cores against one")
                  .arg(questions)
                  .arg(cores),
              formatMs(command), formatMs(single) + QStringLiteral(" on one core"),
              ratioText(command / single),
              judged ? QStringLiteral("<= 0.6 x") : QStringLiteral("stated (one core)"),
              judged ? (command <= 0.6 * single ? QStringLiteral("yes") : QStringLiteral("no"))
                     : QString());
}

} // namespace bench
