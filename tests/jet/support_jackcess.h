#pragma once

#include "tests/jackcess_banks/jackcess_java.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// Reading a bank's indexes back with Jackcess, the Java library for Access
// files, through tests/jackcess_banks/VerifyIndexes.java: an independent
// check of every index page our engine writes. Tests skip where Jackcess
// cannot run (tests/jackcess_banks/jackcess_java.h).
namespace support {

// One index entry, in the order the index holds them.
struct JackcessEntry {
    QString rowId;      // "page:row"
    QByteArray key;     // the entry's key bytes
    QStringList values; // the row's values of the index's columns, "<null>" for Null
};

// One page of an index's tree, as the verifier lists them: level by level
// from the root.
struct JackcessIndexPage {
    quint32 number = 0;
    bool leaf = false;
    int level = 0;
    int entries = 0;
    int freeBytes = 0;
    int prefixLength = 0;
    quint32 previous = 0;
    quint32 next = 0;
    quint32 childTail = 0;
};

struct JackcessReading {
    QString skipReason; // not empty: the verifier cannot run here (QSKIP with it)
    bool passed = false;
    QString failure; // why it did not pass: its message, or how it ended
    QStringList lines;

    // The verifier's "index" line for an index, split at tabs; empty when absent.
    QStringList indexLine(const QString& table, const QString& index) const;
    // A field "name=value" of that line, e.g. "root" or "uniqueEntryCount".
    QString indexField(const QString& table, const QString& index, const QString& name) const;
    std::vector<JackcessEntry> entries(const QString& table, const QString& index) const;
    std::vector<JackcessIndexPage> pages(const QString& table, const QString& index) const;
};

// Runs the verifier on the bank. It passes when Jackcess's own check of the
// index pages passes and every index holds exactly one entry per row, with
// the row's key.
JackcessReading readIndexesWithJackcess(const QString& bank);

} // namespace support
