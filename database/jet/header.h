#pragma once

#include <QByteArray>
#include <QString>

namespace jet {

// Facts kept in page 0 of an Access file.
struct FileHeader {
    int version = 0;         // 0 = Jet 3, 1 = Jet 4, 2 and above: ACCDB
    int pageSize = 4096;     // 2048 for Jet 3
    quint32 encodingKey = 0; // RC4 key for the pages after page 0; 0 = not encoded
    QString password;        // the database password, unmasked; empty = none
};

// Parses page 0 (at least the first pageSize bytes of the file). Throws
// jet::Error(Format) when the bytes are not an Access header.
FileHeader parseHeader(const QByteArray& page0);

// True when `given` opens a database whose header holds `stored`
// (a database without a password opens with any password).
bool passwordMatches(const FileHeader& header, const QString& given);

// RC4 (the stream cipher Jet uses for encoded pages and the header).
void rc4Apply(const QByteArray& key, char* data, int length);

// Encodes or decodes (the same operation) page `pageNumber` of a database
// whose header has the given encoding key. Does nothing when the key is 0 or
// for page 0.
void applyPageEncoding(quint32 encodingKey, quint32 pageNumber, char* page, int pageSize);

} // namespace jet
