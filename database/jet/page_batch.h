#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace jet::detail {

class PageFile;

// The page changes of one write to the database, committed together: the
// file ends up with all of them or, when the write fails or the process or
// the machine stops half-way, with none (see journal.h). Every in-place
// write goes through one of these, under the exclusive lock.
//
// A change of a single page confined to one 512-byte sector is written
// without a journal: a killed process leaves a page write whole, and a disk
// writes a sector whole even when the power fails. That keeps saving a
// changed value possible on a full disk, where no journal can be made.
class PageBatch {
public:
    PageBatch(PageFile& file, const QString& databasePath);

    // The page as the batch leaves it: its new bytes when the batch changes
    // it, else the file's. Throws jet::Error as PageFile::readPage does.
    QByteArray page(quint32 number) const;
    // Pages of the file once the batch is committed.
    quint32 pageCount() const;
    // Sets the new bytes of a page of the file, or of a page added after its
    // last one (number == pageCount()).
    void put(quint32 number, const QByteArray& page);

    // Writes every change and flushes the file. Throws jet::Error, leaving
    // the file as it was, when that cannot be done.
    void commit();

private:
    PageFile& file_;
    QString path_;
    quint32 filePages_;
    std::map<quint32, QByteArray> pages_;
};

} // namespace jet::detail
