/*
 * Writes entries into a zip file in a temporary folder and returns the file's bytes. OpenZip owns
 * the minizip handle, and each failed step throws, so a result that is returned comes from a zip
 * whose entries and closing all succeeded.
 */
#include "zip_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <minizip/zip.h>
#include <stdexcept>

namespace testpackages {

namespace {

// The zip open for writing, closed however the scope is left.
class OpenZip {
public:
    explicit OpenZip(const QByteArray& path)
        : zip_(zipOpen(path.constData(), APPEND_STATUS_CREATE)) {
        if (!zip_)
            throw std::runtime_error("a zip file cannot be made");
    }
    // Reached with an open handle only when an exception left the scope before close(). The result
    // is ignored because throwing during unwinding would end the program.
    ~OpenZip() {
        if (zip_)
            zipClose(zip_, nullptr);
    }
    OpenZip(const OpenZip&) = delete;
    OpenZip& operator=(const OpenZip&) = delete;

    void add(const ZipEntry& entry, ZipMethod method) {
        zip_fileinfo info{};
        const int packing = method == ZipMethod::Stored ? 0 : Z_DEFLATED;
        if (zipOpenNewFileInZip(zip_, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                                nullptr, packing, Z_DEFAULT_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip_, entry.bytes.constData(), unsigned(entry.bytes.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(zip_) != ZIP_OK)
            throw std::runtime_error("an entry cannot be written into a zip file");
    }

    void close() {
        const int closed = zipClose(zip_, nullptr);
        // Cleared before the check, so that the destructor does not close the handle a second time
        // when this throws.
        zip_ = nullptr;
        if (closed != ZIP_OK)
            throw std::runtime_error("a zip file cannot be finished");
    }

private:
    zipFile zip_;
};

} // namespace

QByteArray zipOf(const std::vector<ZipEntry>& entries, ZipMethod method) {
    const QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no folder for a zip file");
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    // Declared after dir, so on an exception the zip is closed before the folder is removed.
    OpenZip zip(QFile::encodeName(path));
    for (const ZipEntry& entry : entries)
        zip.add(entry, method);
    // Closing writes the central directory, without which the file read below would not be a
    // complete zip.
    zip.close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("a zip file just written cannot be read");
    return file.readAll();
}

} // namespace testpackages
