// libFuzzer target: arbitrary bytes opened as a question bank.

#include "read_everything.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// One scratch file per process, removed when the process ends normally.
const QString& scratchPath() {
    static const QString path = [] {
        std::atexit([] { QFile::remove(scratchPath()); });
        return QDir::temp().filePath(QStringLiteral("chengxiu-fuzz-%1.mdb").arg(::getpid()));
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = scratchPath();
    hostile::readEverything(path, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
