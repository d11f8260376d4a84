// The bank on a file system that is full or read-only: a small tmpfs mounted
// in a mount namespace of this test's own (skipped where the test may not
// make one). Changing the stored progress writes one page that is already
// allocated, so a full file system or a read-only folder must not stop it.
// Adding the progress row changes two pages and needs its journal beside the
// bank: where that cannot be made (full, read-only folder) the save box shows
// and the bank stays as it was; so does a read-only file system.

#include "tests/app/support_banks.h"

#include "test_main/quiz_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

const QString kSaveFailed = QStringLiteral("提示|保存练习完成题目数量失败!");
constexpr int kPageSize = 4096;

enum class Condition { Full, ReadOnlyAtStart, ReadOnlyWhileRunning, ReadOnlyFolder };

// A tmpfs of `size` bytes mounted on a folder for the object's lifetime.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder, qint64 size) : folder_(folder) {
        const QByteArray options = "size=" + QByteArray::number(size);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // The folder read-only, the file in it still writable (through a mount
    // of its own, which a read-only mount of the folder does not change).
    bool makeFolderReadOnly(const QString& writableFile) {
        const QByteArray file = QFile::encodeName(writableFile);
        const QByteArray folder = QFile::encodeName(folder_);
        return ::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
    }
    bool remountReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the file system until no block is left.
    bool fill() {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        for (const int chunk : {65536, 4096, 512, 1}) {
            const QByteArray bytes(chunk, '\x7f');
            while (filler.write(bytes) == chunk) {
            }
        }
        filler.close();
        struct statvfs fs;
        return ::statvfs(QFile::encodeName(folder_).constData(), &fs) == 0 && fs.f_bavail == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pages whose bytes differ between two images of a bank of the same size.
QList<int> changedPages(const QByteArray& a, const QByteArray& b) {
    QList<int> pages;
    for (int at = 0; at < a.size(); at += kPageSize)
        if (a.mid(at, kPageSize) != b.mid(at, kPageSize))
            pages << at / kPageSize;
    return pages;
}

} // namespace
Q_DECLARE_METATYPE(Condition)

class FullFileSystemTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveOnFullOrReadOnlyFileSystem_data();
    void saveOnFullOrReadOnlyFileSystem();

private:
    QString whyNot_; // why no file system of our own can be mounted
};

void FullFileSystemTest::initTestCase() {
    // Mounts made from here on are seen by this test only.
    if (::unshare(CLONE_NEWNS) != 0)
        whyNot_ = QStringLiteral("no mount namespace: %1").arg(qt_error_string(errno));
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        whyNot_ = QStringLiteral("mounts cannot be made private: %1").arg(qt_error_string(errno));
}

void FullFileSystemTest::saveOnFullOrReadOnlyFileSystem_data() {
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<bool>("progressRow"); // else the save appends the row

    QTest::newRow("full, progress row updated") << Condition::Full << true;
    QTest::newRow("full, progress row appended") << Condition::Full << false;
    QTest::newRow("read-only before start-up") << Condition::ReadOnlyAtStart << true;
    QTest::newRow("read-only while running, row updated")
        << Condition::ReadOnlyWhileRunning << true;
    QTest::newRow("read-only while running, row appended")
        << Condition::ReadOnlyWhileRunning << false;
    QTest::newRow("read-only folder, row updated") << Condition::ReadOnlyFolder << true;
    QTest::newRow("read-only folder, row appended") << Condition::ReadOnlyFolder << false;
}

void FullFileSystemTest::saveOnFullOrReadOnlyFileSystem() {
    QFETCH(Condition, condition);
    QFETCH(bool, progressRow);
    const bool saved =
        progressRow && (condition == Condition::Full || condition == Condition::ReadOnlyFolder);
    if (!whyNot_.isEmpty())
        QSKIP(qPrintable(whyNot_));

    BankSpec recipe;
    recipe.questions = 30;
    recipe.completeNum = jet::Value::integer(5);
    recipe.userRow = progressRow;
    BankFolder made(recipe);
    QVERIFY2(made.isValid(), qPrintable(made.error()));

    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    SmallFileSystem fileSystem(mountPoint.path(), 1024 * 1024);
    if (!fileSystem.mounted())
        QSKIP(qPrintable(QStringLiteral("no tmpfs: %1").arg(qt_error_string(errno))));
    const QString folder = mountPoint.path() + QLatin1Char('/');
    const QString bank = folder + QStringLiteral("data.dat");
    QVERIFY(QFile::copy(made.bankPath(), bank));
    QVERIFY(QFile::copy(made.folder() + QStringLiteral("data.ini"),
                        folder + QStringLiteral("data.ini")));
    const QByteArray before = bytesOf(bank);

    if (condition == Condition::Full)
        QVERIFY(fileSystem.fill());
    if (condition == Condition::ReadOnlyAtStart)
        QVERIFY(fileSystem.remountReadOnly());

    {
        MainWindowRun run(folder);
        TForm_main& w = run.window();
        QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
        if (progressRow)
            QCOMPARE(w.Edit_Complete->text(), QStringLiteral("5"));
        else
            w.Edit_Complete->setText(QStringLiteral("5"));
        w.BitBtn1->click();
        w.BitBtn6->click();
        QCOMPARE(CurrentNumber, 6);
        if (condition == Condition::ReadOnlyWhileRunning)
            QVERIFY(fileSystem.remountReadOnly());
        if (condition == Condition::ReadOnlyFolder)
            QVERIFY(fileSystem.makeFolderReadOnly(bank));
        run.boxes().clear();
        w.BitBtn2->click();
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("交    卷"));
        if (saved)
            QVERIFY2(run.boxes().empty(), qPrintable(run.describeBoxes()));
        else
            QCOMPARE(run.describeBoxes(), kSaveFailed);
    }
    QVERIFY(!QFile::exists(bank + QStringLiteral("-journal")));

    const QByteArray after = bytesOf(bank);
    QCOMPARE(after.size(), before.size());
    if (!saved) {
        QCOMPARE(after, before);
        return;
    }
    // Only the data page holding the row changed.
    QCOMPARE(changedPages(before, after).size(), 1);
    QCOMPARE(support::storedProgress(bank, support::defaultPassword()), std::optional<qint32>(6));
}

QTEST_MAIN(FullFileSystemTest)
#include "tst_full_filesystem.moc"
