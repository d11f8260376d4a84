#pragma once

// Text in a named encoding, both ways, the same on every Qt the program is
// built with. Decoding is strict: bytes that are not valid in the encoding
// give no text at all rather than replacement characters.

#include <QByteArray>
#include <QString>
#include <optional>

namespace rtl {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

// The bytes as text, or nothing when they are not valid in `encoding`. A byte
// order mark is not removed here.
std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding encoding);

// The text in `encoding`, with the encoding's byte order mark first when
// `byteOrderMark` is set (GB18030 has none written).
QByteArray encodeText(const QString& text, TextEncoding encoding, bool byteOrderMark = false);

struct DetectedText {
    QString text; // without the byte order mark
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};

// Text as Windows editors save it: a UTF-8 or UTF-16 byte order mark decides
// the encoding; without one, valid UTF-8 is UTF-8 and anything else is tried
// as GB18030 (which holds GBK and GB2312, Notepad's "ANSI" on a Chinese
// Windows). Nothing when the bytes are none of these.
std::optional<DetectedText> decodeDetected(const QByteArray& bytes);

// "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030".
QString encodingName(TextEncoding encoding);

} // namespace rtl
