#pragma once

// Reads a bank file completely, the way the program and the bank tool do:
// through the engine (every table, every value) and through the dataset layer
// (the program's three queries, every row and field, every picture decoded),
// then stores a practice progress as the program does when a practice ends.
// Damage must only ever show as a jet::Error or dataset::DatabaseError with
// a message; anything else (a crash, another exception) is a finding.
//
// Shared by the fuzz targets and the test that replays their findings.

#include "database/dataset/dataset.h"
#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/header.h"
#include "png/png_decode.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_errors.h"
#include "questionbank/bank_records.h"
#include "questionbank/bank_schema.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace hostile {

struct ReadSummary {
    int tables = 0;
    int rows = 0;
    int pictures = 0;
    int errors = 0;
};

[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline void expectMessage(const char* message) {
    if (!message || !*message)
        finding("an error without a message");
}

// The password the file's header holds: the right one, so that damage
// behind the password check is reached. Empty when the header does not parse.
inline QString headerPassword(const QByteArray& bytes) {
    try {
        return jet::parseHeader(bytes.left(4096)).password;
    } catch (const jet::Error&) {
        return QString();
    }
}

inline void touch(const jet::Value& value) {
    // Every accessor, so that a value in a bad state shows here.
    (void)value.asText();
    (void)value.toBytes().size();
    (void)value.toDateTime().isValid();
}

inline void readThroughEngine(const QString& path, const QString& password, ReadSummary& s) {
    try {
        const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly, password);
        for (const QString& name : db->tableNames()) {
            try {
                const jet::Table table = db->readTable(name);
                ++s.tables;
                for (const jet::Row& row : table.rows) {
                    if (row.values.size() != table.columns.size())
                        finding("a row whose value count differs from the column count");
                    ++s.rows;
                    for (const jet::Value& v : row.values)
                        touch(v);
                }
            } catch (const jet::Error& e) {
                expectMessage(e.what());
                ++s.errors;
            }
        }
    } catch (const jet::Error& e) {
        expectMessage(e.what());
        ++s.errors;
    }
}

inline void walkQuery(dataset::Connection& connection, const QString& select,
                      std::initializer_list<const char*> columns, ReadSummary& s) {
    try {
        dataset::Query query;
        query.setConnection(&connection);
        query.setSql(select);
        query.open();
        query.first();
        const int count = query.recordCount();
        int seen = 0;
        while (!query.eof()) {
            if (++seen > count)
                finding("the cursor walked past its record count");
            for (const char* column : columns) {
                try {
                    const dataset::Field field = query.fieldByName(QString::fromLatin1(column));
                    (void)field.asString();
                    if (qstrcmp(column, "pic") == 0) {
                        const QByteArray bytes = field.asBytes();
                        if (!bytes.isEmpty() && pic::decodePng(bytes).ok())
                            ++s.pictures;
                    } else {
                        try {
                            (void)field.asInteger();
                        } catch (const dataset::DatabaseError& e) {
                            expectMessage(e.what());
                        }
                    }
                } catch (const dataset::DatabaseError& e) {
                    expectMessage(e.what());
                }
            }
            query.next();
        }
    } catch (const dataset::DatabaseError& e) {
        expectMessage(e.what());
        ++s.errors;
    }
}

// Stores a progress as the program does at the end of a practice.
inline void storeProgress(dataset::Connection& connection, ReadSummary& s) {
    try {
        questionbank::storeProgress(connection, 7);
    } catch (const dataset::DatabaseError& e) {
        expectMessage(e.what());
        ++s.errors;
    } catch (const questionbank::BankError& e) {
        expectMessage(e.what());
        ++s.errors;
    }
}

inline void readThroughDataset(const QString& path, const QString& password, bool readOnly,
                               ReadSummary& s) {
    dataset::Connection connection;
    try {
        questionbank::connectBank(connection, path, password,
                                  readOnly ? questionbank::Access::ReadOnly
                                           : questionbank::Access::ReadWrite);
    } catch (const dataset::DatabaseError& e) {
        expectMessage(e.what());
        ++s.errors;
        return;
    } catch (const questionbank::BankError& e) {
        expectMessage(e.what());
        ++s.errors;
        return;
    }
    walkQuery(connection, questionbank::questionTable().selectText, {"sn", "pic", "answer"}, s);
    walkQuery(connection, questionbank::versionTable().selectText,
              {"VerID", "GroupName", "LibraryVersion"}, s);
    walkQuery(connection, questionbank::progressTable().selectText, {"userid", "CompleteNum"}, s);
    if (!readOnly) {
        storeProgress(connection, s);
        walkQuery(connection, questionbank::progressTable().selectText, {"userid", "CompleteNum"},
                  s);
    }
}

// Writes `bytes` to `path` and reads it every way; the file may be changed
// by the progress store.
inline ReadSummary readEverything(const QString& path, const QByteArray& bytes) {
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            finding("the scratch file cannot be written");
    }
    ReadSummary s;
    const QString password = headerPassword(bytes);
    readThroughEngine(path, password, s);
    readThroughDataset(path, password, true, s);
    readThroughDataset(path, password, false, s);
    readThroughEngine(path, password, s);
    return s;
}

} // namespace hostile
