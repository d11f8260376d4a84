// Stores the practice progress of a bank over and over, the way the program
// does at the end of a practice: one connection, then for each save a fresh
// query on the progress select, edit, set CompleteNum, post.
//
//   chengxiu-progress-saver BANK [--values A,B,...] [--base N] [--count N]
//                           [--readback] [--log FILE]
//
// The database password is the first line of standard input. "ready" goes to
// standard output once the bank is open; then one line per event goes to the
// log (standard output when none is given), each written with a single
// write() so that a killed saver leaves only whole lines:
//   start SEQ VALUE T    the post of VALUE begins (T: monotonic clock, ns)
//   done SEQ VALUE T     the post returned: the value is on the disk
//   read VALUE T0 T1     a fresh query read VALUE ("null" for Null)
//   fail SEQ MESSAGE     the save failed; the saver stops with exit code 1
// Values: the --values list in turn, or --base + SEQ. --count 0 saves until
// killed.

#include "database/dataset/dataset.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_records.h"
#include "questionbank/bank_schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

qint64 now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void writeLine(int fd, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

QString progressText(dataset::Connection& connection) {
    const std::optional<qint32> reached = questionbank::readProgress(connection);
    return reached ? QString::number(*reached) : QStringLiteral("null");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: chengxiu-progress-saver BANK [options]\n", stderr);
        return 2;
    }
    const QString bank = args.takeFirst();
    QList<qint32> values;
    qint64 base = 0;
    qint64 count = 0;
    bool readBack = false;
    QString logPath;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--readback")) {
            readBack = true;
            continue;
        }
        if (args.isEmpty()) {
            std::fputs("option without its value\n", stderr);
            return 2;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--values")) {
            for (const QString& v : value.split(QLatin1Char(',')))
                values << v.toInt();
        } else if (option == QLatin1String("--base")) {
            base = value.toLongLong();
        } else if (option == QLatin1String("--count")) {
            count = value.toLongLong();
        } else if (option == QLatin1String("--log")) {
            logPath = value;
        } else {
            std::fputs("unknown option\n", stderr);
            return 2;
        }
    }

    QTextStream in(stdin);
    const QString password = in.readLine();

    int log = STDOUT_FILENO;
    if (!logPath.isEmpty()) {
        log = ::open(QFile::encodeName(logPath).constData(),
                     O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log < 0) {
            std::fputs("cannot open the log\n", stderr);
            return 2;
        }
    }

    dataset::Connection connection;
    try {
        questionbank::connectBank(connection, bank, password);
    } catch (const std::exception& e) {
        writeLine(log, QStringLiteral("fail 0 ") + QString::fromUtf8(e.what()));
        return 1;
    }
    writeLine(STDOUT_FILENO, QStringLiteral("ready"));

    for (qint64 seq = 0; count == 0 || seq < count; ++seq) {
        const qint64 value = values.isEmpty() ? base + seq : values[int(seq % values.size())];
        try {
            dataset::Query query;
            query.setConnection(&connection);
            query.setSql(questionbank::progressTable().selectText);
            query.open();
            query.first();
            query.edit();
            query.fieldByName(QStringLiteral("CompleteNum")).setInteger(qint32(value));
            writeLine(log, QStringLiteral("start %1 %2 %3").arg(seq).arg(value).arg(now()));
            query.post();
            writeLine(log, QStringLiteral("done %1 %2 %3").arg(seq).arg(value).arg(now()));
            if (readBack) {
                const qint64 t0 = now();
                const QString seen = progressText(connection);
                writeLine(log, QStringLiteral("read %1 %2 %3").arg(seen).arg(t0).arg(now()));
            }
        } catch (const std::exception& e) {
            writeLine(log, QStringLiteral("fail %1 %2").arg(seq).arg(QString::fromUtf8(e.what())));
            return 1;
        }
    }
    return 0;
}
