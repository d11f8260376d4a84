#pragma once

// One Jet 4 index page in memory: its header fields and its entries, encoded
// to and decoded from the page bytes (see index_page_format.h).

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace jet::detail {

struct IndexEntry {
    QByteArray key;         // the columns' keys (index_key.h)
    quint32 rowAddress = 0; // page << 8 | row of the row it indexes
    quint32 childPage = 0;  // intermediate pages: the child whose last entry this is

    bool operator<(const IndexEntry& other) const;
};

struct IndexPage {
    bool leaf = true;
    quint32 tableDefinition = 0;
    quint32 previousPage = 0;
    quint32 nextPage = 0;
    quint32 childTail = 0;
    std::vector<IndexEntry> entries;
};

// Bytes an entry takes on a page of the given kind.
int indexEntrySize(const IndexEntry& entry, bool leaf);
// Bytes for entries on one page.
int indexPageRoom(int pageSize);

// The page's bytes, entries written whole when they fit so, otherwise every
// entry but the first without the prefix they all share. Throws
// jet::Error(Format) when the entries do not fit even so.
QByteArray encodeIndexPage(const IndexPage& page, int pageSize);
// The same, or no value when the entries do not fit.
std::optional<QByteArray> encodeIndexPageIfFits(const IndexPage& page, int pageSize);

// Reads an index page (Jet 4, or Jet 3 when `jet4` is false); throws
// jet::Error(Format) when it is not one or its entries do not lie within it.
IndexPage decodeIndexPage(const QByteArray& bytes, bool jet4 = true);

} // namespace jet::detail
