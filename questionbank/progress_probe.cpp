#include "progress_probe.h"

#include "bank_connection.h"
#include "bank_errors.h"
#include "bank_records.h"

#include "database/dataset/dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <limits>
#include <optional>

namespace questionbank {

namespace {

// The permission bits a file carries. Qt's "User" flags say instead what
// this process may do; setting them would set the owner's bits.
const QFile::Permissions kStoredBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const QFile::Permissions kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// The bank file copied into a temporary folder of its own; the folder goes
// with everything in it (a journal a save left too) when the copy goes.
class PrivateCopy {
public:
    explicit PrivateCopy(const QString& bankFile) {
        if (!folder_.isValid() || !QFile::copy(bankFile, path()))
            throw BankNotCopied(QStringLiteral("无法把题库复制到临时文件夹 %1 里试存练习进度。")
                                    .arg(QDir::toNativeSeparators(QDir::tempPath())));
        // Writable exactly when the bank file is, so that the connection
        // opens the copy as it would open the bank.
        QFile::Permissions permissions = QFile::permissions(bankFile) & kStoredBits;
        if (!QFileInfo(bankFile).isWritable())
            permissions &= ~kAnyWrite;
        if (!QFile::setPermissions(path(), permissions | QFile::ReadOwner))
            throw BankNotCopied(QStringLiteral("无法设置题库副本的读写权限。"));
    }
    ~PrivateCopy() {
        // Windows removes no read-only file.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    QString path() const { return bankFileIn(folder_.path() + QLatin1Char('/')); }

private:
    QTemporaryDir folder_;
};

// The layers below put their most particular sentence last.
QString lastLine(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? text : lines.last().trimmed();
}

// Runs one step; false, with the probe saying where and why, when it fails.
template <typename Action>
bool attempt(ProgressProbe& probe, ProgressProbe::Step step, Action&& action) {
    try {
        action();
        return true;
    } catch (const BankError& error) {
        probe.reason = lastLine(error.text());
    } catch (const dataset::DatabaseError& error) {
        probe.reason = lastLine(QString::fromUtf8(error.what()));
    }
    probe.failedAt = step;
    return false;
}

// Two different numbers, as two practices in a row save them: one past the
// stored progress (1 when there is none), then one more.
std::array<qint32, 2> trialNumbers(std::optional<qint32> stored) {
    const qint32 base = stored && *stored < std::numeric_limits<qint32>::max() - 1 ? *stored : 0;
    return {base + 1, base + 2};
}

QString shown(std::optional<qint32> value) {
    return value ? QString::number(*value) : QStringLiteral("空值");
}

} // namespace

ProgressProbe probeProgressSave(const QString& bankFile, const QString& password) {
    const PrivateCopy copy(bankFile);
    dataset::Connection connection;
    ProgressProbe probe;
    std::optional<qint32> stored;
    bool hasRow = false;
    const bool opened = attempt(probe, ProgressProbe::Step::Open, [&] {
        connectBank(connection, copy.path(), password);
        probe.writable = connection.database().mode() == jet::Database::Mode::Update;
        try {
            stored = readProgress(connection);
        } catch (const ProgressUnreadable&) {
            // The program says so and counts from nothing; what matters
            // here is whether a save replaces the value.
        }
        hasRow = hasProgressRow(connection);
    });
    if (!opened)
        return probe;

    for (const qint32 number : trialNumbers(stored)) {
        const ProgressProbe::Step save =
            hasRow ? ProgressProbe::Step::ChangeRow : ProgressProbe::Step::AddRow;
        if (!attempt(probe, save, [&] { storeProgress(connection, number); }))
            return probe;
        hasRow = true;
        std::optional<qint32> read;
        if (!attempt(probe, ProgressProbe::Step::ReadBack,
                     [&] { read = readProgress(connection); }))
            return probe;
        if (read != number) {
            probe.failedAt = ProgressProbe::Step::ReadBack;
            probe.reason =
                QStringLiteral("保存的进度 %1 读回来是 %2。").arg(number).arg(shown(read));
            return probe;
        }
    }
    return probe;
}

} // namespace questionbank
