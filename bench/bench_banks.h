#pragma once

// Question banks for the benchmarks, made with our own writer and kept in a
// cache folder so that later runs reuse them.

#include <QByteArray>
#include <QString>

namespace bench {

QString benchPassword();

// A 754 x 320 question picture: lines of Chinese text drawn with the
// installed Ming face, different for every n. Needs a QGuiApplication.
QByteArray questionPicture(int n);

struct BenchBank {
    QString folder; // holds data.dat and data.ini, with a trailing '/'
    QString path;   // folder + "data.dat"
    int questions = 0;
    qint64 pictureBytes = 0; // the PNG bytes of all questions together
    qint64 fileBytes = 0;
};

// The bank of `questions` questions under `cacheFolder`, made when missing.
// Throws std::runtime_error when it cannot be made.
BenchBank cachedBank(const QString& cacheFolder, int questions);

// A copy of a bank in a new folder beside it (for runs that write).
BenchBank copiedBank(const BenchBank& bank, const QString& folder);

} // namespace bench
