#pragma once

// A picture that Access's "Insert Object" put into an OLE Object column is not
// stored as the file itself. Access writes its OLE object header (signature
// 0x1C15, the object's name and class), then an OLE 1.0 embedded object
// (version, format, class name, topic and item, native data); an object of
// class "Package" holds in its native data the file's name, its path and the
// file's bytes. This unwraps that, without judging what the file is.

#include <QByteArray>
#include <QString>

namespace bank {

struct OlePackage {
    enum class Kind {
        NotOle,     // does not start with Access's OLE object header
        Damaged,    // starts with it, but the object is cut short or does not add up
        OtherClass, // an embedded object of another class than "Package"
        File,       // a package holding a file
    };
    Kind kind = Kind::NotOle;
    QString className; // the object's class, for OtherClass and File
    QString fileName;  // the packaged file's name, for File (may be empty)
    QByteArray file;   // the packaged file's bytes, for File
};

OlePackage unwrapOlePackage(const QByteArray& stored);

} // namespace bank
