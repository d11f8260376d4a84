/*
 * Saves the before and after images of a multi-page write in a file beside the database, and uses
 * them to undo a write that did not finish. `writeJournal` must return before the database is
 * changed, and `removeJournal` follows once the changed pages are flushed. `recoverFromJournal`
 * runs the other way: it decodes the journal, checks that it fits this file, puts the before
 * images back and then removes it. `encode` and `decode` share one byte layout and must change
 * together.
 */
#include "journal.h"

#include "byte_order.h"
#include "error.h"
#include "file_io.h"
#include "page_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace jet::detail {

namespace {

// Header: magic (8), format (4), page size (4), file length (8), page count
// (4), reserved (4), SHA-256 of the header's first 32 bytes and the records
// (32). Records: page number (4), 1 when the page existed before the write
// (4), the before image (page size; zeros for a new page), the after image.
constexpr char kMagic[8] = {'C', 'X', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr quint32 kFormat = 1;
constexpr int kHeaderSize = 64;
// The checksum is stored in bytes 32 to 63, outside the hashed stretches, so storing it does not
// alter what it covers.
constexpr int kHashedHeader = 32;
constexpr int kRecordHead = 8;
constexpr int kSectorSize = 512;
constexpr qint64 kLargestJournal = qint64(64) << 20;

// For 4096-byte pages this is 8 + 2 * 4096 = 8200, so a journal of two pages takes 64 + 16400 =
// 16464 bytes.
qint64 recordSize(int pageSize) {
    return kRecordHead + 2 * qint64(pageSize);
}

// Needs at least `kHeaderSize` bytes; `decode` tests that before calling it.
QByteArray checksum(const QByteArray& journal) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromRawData(journal.constData(), kHashedHeader));
    hash.addData(
        QByteArray::fromRawData(journal.constData() + kHeaderSize, journal.size() - kHeaderSize));
    return hash.result();
}

QByteArray encode(int pageSize, qint64 fileLength, const std::vector<PageImages>& pages) {
    QByteArray journal(kHeaderSize + qint64(pages.size()) * recordSize(pageSize), '\0');
    journal.replace(0, int(sizeof kMagic), QByteArray(kMagic, int(sizeof kMagic)));
    putLe32(journal, 8, kFormat);
    putLe32(journal, 12, quint32(pageSize));
    putLe32(journal, 16, quint32(quint64(fileLength) & 0xffffffff));
    putLe32(journal, 20, quint32(quint64(fileLength) >> 32));
    putLe32(journal, 24, quint32(pages.size()));
    qint64 at = kHeaderSize;
    for (const PageImages& page : pages) {
        putLe32(journal, int(at), page.number);
        // An empty `before` is what marks a page as new; its image area keeps the zeros from the
        // initial fill.
        putLe32(journal, int(at + 4), page.before.isEmpty() ? 0 : 1);
        if (!page.before.isEmpty())
            journal.replace(at + kRecordHead, pageSize, page.before);
        journal.replace(at + kRecordHead + pageSize, pageSize, page.after);
        at += recordSize(pageSize);
    }
    // Has to come last, since the hash covers the header fields and records filled in above.
    journal.replace(kHashedHeader, 32, checksum(journal));
    return journal;
}

// Meaningful only after `decode` returns true; on failure some fields may already be set.
struct Journal {
    int pageSize = 0;
    qint64 fileLength = 0;
    std::vector<PageImages> pages;
};

// The journal's contents, or false when it is not complete.
bool decode(const QByteArray& bytes, Journal* journal) {
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray(kMagic, int(sizeof kMagic))) ||
        le32(bytes, 8) != kFormat)
        return false;
    journal->pageSize = int(le32(bytes, 12));
    journal->fileLength = qint64(le32(bytes, 16)) | qint64(le32(bytes, 20)) << 32;
    const quint32 count = le32(bytes, 24);
    // The order matters: the page size is known to be valid before it is used as a divisor. The
    // exact length ties `count` to the bytes present, so the loop below reads whole records.
    if ((journal->pageSize != 2048 && journal->pageSize != 4096) || journal->fileLength <= 0 ||
        journal->fileLength % journal->pageSize != 0 ||
        bytes.size() != kHeaderSize + qint64(count) * recordSize(journal->pageSize) ||
        checksum(bytes) != bytes.mid(kHashedHeader, 32))
        return false;
    const int size = journal->pageSize;
    for (qint64 at = kHeaderSize; at < bytes.size(); at += recordSize(size)) {
        PageImages page;
        page.number = le32(bytes, int(at));
        const bool existed = le32(bytes, int(at) + 4) == 1;
        // The flag must agree with the old length: at 40960 bytes and 4096 per page, page 9
        // existed and page 10 is new.
        if (existed != (qint64(page.number) * size < journal->fileLength))
            return false;
        if (existed)
            page.before = bytes.mid(at + kRecordHead, size);
        page.after = bytes.mid(at + kRecordHead + size, size);
        journal->pages.push_back(page);
    }
    return true;
}

QByteArray readWhole(const QString& path) {
    const int fd = fileio::openExisting(path, false);
    // A journal that cannot be opened stops the caller, because the state of the database is then
    // unknown.
    if (fd < 0)
        throw Error(Error::Kind::File, "无法读取数据库文件旁边的日志文件“" +
                                           QDir::toNativeSeparators(path).toStdString() +
                                           "”，不能确定上次的写入是否完成。");
    const qint64 size = fileio::size(fd);
    QByteArray bytes;
    if (size > 0 && size <= kLargestJournal) {
        bytes.resize(size);
        const qint64 got = fileio::readAt(fd, bytes.data(), size, 0);
        bytes.resize(got < 0 ? 0 : got);
    }
    fileio::close(fd);
    return bytes;
}

// The size test keeps `memcmp` inside both arrays and makes an empty image match nothing.
bool sameSector(const QByteArray& a, const QByteArray& b, int at) {
    return a.size() >= at + kSectorSize && b.size() >= at + kSectorSize &&
           std::memcmp(a.constData() + at, b.constData() + at, kSectorSize) == 0;
}

// Each sector of the stored page is that sector of the before or of the
// after image.
bool holdsBeforeOrAfter(const QByteArray& stored, const PageImages& page) {
    // A 4096-byte page has eight sectors. If a torn write left three new and five old, each still
    // matches one image and the page is accepted.
    for (int at = 0; at < stored.size(); at += kSectorSize) {
        if (!sameSector(stored, page.before, at) && !sameSector(stored, page.after, at))
            return false;
    }
    return true;
}

// The journal was made by a write to this very file.
bool belongsTo(const Journal& journal, const PageFile& file) {
    // A longer file is fine, as the write may have added pages; a shorter one cannot be the file
    // the journal describes.
    if (journal.pageSize != file.pageSize() || file.size() < journal.fileLength)
        return false;
    // Added pages are not compared, since recovery cuts them off anyway.
    for (const PageImages& page : journal.pages)
        if (!page.before.isEmpty() && !holdsBeforeOrAfter(file.readStoredPage(page.number), page))
            return false;
    return true;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

QString journalPath(const QString& databasePath) {
    return databasePath + QStringLiteral("-journal");
}

bool journalExists(const QString& databasePath) {
    // Only a file can be a journal; anything else of that name (a folder)
    // holds nothing to put back, and a write refuses to go on beside it.
    return QFileInfo(journalPath(databasePath)).isFile();
}

void writeJournal(const QString& databasePath, int pageSize, qint64 fileLength,
                  const std::vector<PageImages>& pages) {
    const QString path = journalPath(databasePath);
    const QByteArray bytes = encode(pageSize, fileLength, pages);
    const int fd = fileio::createNew(path);
    bool written =
        fd >= 0 && fileio::writeAt(fd, bytes.constData(), bytes.size(), 0) == bytes.size();
    // The contents are flushed before the folder entry, and either failure counts as no journal.
    written = written && fileio::sync(fd);
    if (fd >= 0)
        fileio::close(fd);
    written = written && fileio::syncFolder(folderOf(databasePath));
    if (!written) {
        // Without a descriptor this call created nothing, so a file of that name belongs to an
        // earlier write and has to stay.
        if (fd >= 0)
            fileio::remove(path);
        throw Error(Error::Kind::Refused,
                    "无法在原位写入：不能在数据库文件旁边建立日志文件“" +
                        QFileInfo(path).fileName().toStdString() +
                        "”（文件夹可能是只读的，或磁盘已满），数据库文件未作任何改动。");
    }
}

bool removeJournal(const QString& databasePath) {
    if (!fileio::remove(journalPath(databasePath)))
        return false;
    fileio::syncFolder(folderOf(databasePath));
    return true;
}

bool recoverFromJournal(PageFile& file, const QString& databasePath) {
    if (!journalExists(databasePath))
        return true;
    const QString path = journalPath(databasePath);
    Journal journal;
    if (decode(readWhole(path), &journal) && belongsTo(journal, file)) {
        // Pages that already hold their before image are skipped, so a repeated recovery writes
        // just what is still different.
        for (const PageImages& page : journal.pages)
            if (!page.before.isEmpty() && file.readStoredPage(page.number) != page.before)
                file.writeStoredPage(page.number, page.before);
        // Drops the pages the write had added, which have no before image to restore.
        if (file.size() > journal.fileLength)
            file.truncate(journal.fileLength);
        // The restored pages must be on the disk before the journal goes, as it is the means of
        // repeating the rollback.
        file.sync();
    }
    return removeJournal(databasePath);
}

} // namespace jet::detail
