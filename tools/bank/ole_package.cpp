#include "ole_package.h"

#include <QtEndian>

namespace bank {

namespace {

// Access's OLE object header.
constexpr quint16 kAccessSignature = 0x1C15;
constexpr int kAccessHeaderFields = 20; // the fixed fields before its two names

// The OLE 1.0 object.
constexpr quint32 kEmbeddedFormat = 2;

// The native data of a "Package" object.
constexpr quint16 kPackageSignature = 2;
constexpr quint32 kEmbeddedFile = 0x00030000;

// Little-endian fields read one after another from a piece of bytes. A read
// beyond the end marks the reader failed and gives nothing.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& bytes, int begin = 0)
        : bytes_(bytes), position_(begin) {}

    bool failed() const { return failed_; }
    int remaining() const { return failed_ ? 0 : bytes_.size() - position_; }

    quint16 u16() {
        const QByteArray field = take(2);
        return failed_ ? 0 : qFromLittleEndian<quint16>(field.constData());
    }
    quint32 u32() {
        const QByteArray field = take(4);
        return failed_ ? 0 : qFromLittleEndian<quint32>(field.constData());
    }
    QByteArray take(quint32 count) {
        if (failed_ || count > quint32(remaining())) {
            failed_ = true;
            return QByteArray();
        }
        const QByteArray piece = bytes_.mid(position_, int(count));
        position_ += int(count);
        return piece;
    }
    // A text ended by a zero byte, which is read but not returned.
    QByteArray zeroEnded() {
        const int end = failed_ ? -1 : bytes_.indexOf('\0', position_);
        if (end < 0) {
            failed_ = true;
            return QByteArray();
        }
        const QByteArray text = bytes_.mid(position_, end - position_);
        position_ = end + 1;
        return text;
    }
    // A byte count, then that many bytes: an 8-bit text whose count includes
    // its ending zero byte, which is not returned.
    QByteArray counted() {
        QByteArray text = take(u32());
        if (text.endsWith('\0'))
            text.chop(1);
        return text;
    }
    // A count of UTF-16 units, then the units.
    QString countedUtf16() {
        const quint32 units = u32();
        if (units > quint32(remaining()) / 2) {
            failed_ = true;
            return QString();
        }
        const QByteArray text = take(units * 2);
        QString decoded;
        for (int i = 0; i + 1 < text.size(); i += 2)
            decoded += QChar(qFromLittleEndian<quint16>(text.constData() + i));
        return decoded;
    }

private:
    const QByteArray& bytes_;
    int position_ = 0;
    bool failed_ = false;
};

bool isAscii(const QByteArray& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    }
    return true;
}

// Access's header: its size, when it is whole and its names lie inside it.
int accessHeaderSize(FieldReader& header, int storedSize) {
    const int size = header.u16();
    header.u32(); // the object's kind, embedded or linked
    const int nameLength = header.u16();
    const int classLength = header.u16();
    const int nameOffset = header.u16();
    const int classOffset = header.u16();
    header.u32(); // the object's size, which Access leaves unset
    const auto inside = [size](int offset, int length) {
        return offset >= kAccessHeaderFields && offset + length <= size;
    };
    if (header.failed() || size > storedSize || !inside(nameOffset, nameLength) ||
        !inside(classOffset, classLength))
        return -1;
    return size;
}

// The file in the native data of a "Package" object, into `package`.
void readPackagedFile(const QByteArray& native, OlePackage& package) {
    FieldReader data(native);
    if (data.u16() != kPackageSignature)
        return;
    const QByteArray label = data.zeroEnded();
    data.zeroEnded();                // the file's path where it was put in
    if (data.u32() != kEmbeddedFile) // a link names a file elsewhere and holds none
        return;
    data.counted(); // the temporary copy's path
    const QByteArray file = data.take(data.u32());
    if (data.failed())
        return;
    // The same names in UTF-16 may follow (temporary path, label, path); the
    // 8-bit label holds only what the system's code page could write.
    data.countedUtf16();
    const QString unicodeLabel = data.countedUtf16();
    package.kind = OlePackage::Kind::File;
    package.file = file;
    if (!data.failed() && !unicodeLabel.isEmpty())
        package.fileName = unicodeLabel;
    else if (isAscii(label))
        package.fileName = QString::fromLatin1(label);
}

} // namespace

OlePackage unwrapOlePackage(const QByteArray& stored) {
    OlePackage package;
    FieldReader header(stored);
    if (header.u16() != kAccessSignature)
        return package;
    package.kind = OlePackage::Kind::Damaged;
    const int headerSize = accessHeaderSize(header, stored.size());
    if (headerSize < 0)
        return package;

    FieldReader object(stored, headerSize);
    object.u32(); // the OLE version, which readers ignore
    const quint32 format = object.u32();
    const QByteArray className = object.counted();
    if (object.failed() || format != kEmbeddedFormat)
        return package;
    package.className = QString::fromLatin1(className);
    object.counted(); // topic
    object.counted(); // item
    const QByteArray native = object.take(object.u32());
    if (object.failed())
        return package;
    if (package.className.compare(QLatin1String("Package"), Qt::CaseInsensitive) != 0) {
        package.kind = OlePackage::Kind::OtherClass;
        return package;
    }
    readPackagedFile(native, package);
    return package;
}

} // namespace bank
