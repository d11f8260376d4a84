#pragma once

#include "byte_order.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace jet::detail {

// The database file seen as numbered pages. Pages after page 0 are decoded
// on reading and encoded on writing when the header carries an encoding key.
// Owns its file descriptor.
class PageFile {
public:
    enum class Access { Read, ReadWrite };

    // Throws jet::Error(File) when the file cannot be opened.
    PageFile(const QString& path, Access access, int pageSize, quint32 encodingKey);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    int pageSize() const { return pageSize_; }
    quint32 pageCount() const; // whole pages in the file now
    int descriptor() const { return fd_; }

    // Throws jet::Error(Format) for a page beyond the end of the file.
    QByteArray readPage(quint32 number) const;
    // Reads up to `count` consecutive pages from `first` into `into` (room for
    // count pages) with one positioned read, decoding each; returns the whole
    // pages read, fewer at the end of the file. Throws jet::Error(File).
    quint32 readPages(quint32 first, quint32 count, char* into) const;
    // One positioned write of the whole page; throws jet::Error(File).
    void writePage(quint32 number, const QByteArray& page);

    // Pages as the file stores them (encoded where the header asks for it),
    // for saving and putting back images of pages byte for byte.
    QByteArray storedForm(quint32 number, const QByteArray& page) const;
    QByteArray readStoredPage(quint32 number) const;
    void writeStoredPage(quint32 number, const QByteArray& stored);

    qint64 size() const; // bytes; throws jet::Error(File)
    void truncate(qint64 length);
    // Flushes written pages to the disk; throws jet::Error(File).
    void sync();

private:
    int fd_ = -1;
    int pageSize_;
    quint32 encodingKey_;
};

} // namespace jet::detail
