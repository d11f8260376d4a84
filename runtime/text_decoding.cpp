#include "text_decoding.h"

#include <QStringView>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#include <QStringEncoder>
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#else
#include <QTextCodec>
#endif

namespace rtl {

namespace {

const char* codecName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    case TextEncoding::Gb18030:
        return "GB18030";
    }
    return "UTF-8";
}

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)

#ifdef Q_OS_WIN
// Qt 6 without ICU knows no GB18030; Windows has it as code page 54936.
constexpr UINT kGb18030CodePage = 54936;

std::optional<QString> decodeGb18030(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    const int size = MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.constData(),
                                         int(bytes.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.constData(),
                        int(bytes.size()), reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

QByteArray encodeGb18030(const QString& text) {
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = WideCharToMultiByte(kGb18030CodePage, 0, wide, int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0)
        return QByteArray();
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(kGb18030CodePage, 0, wide, int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}
#endif

std::optional<QString> decodeWithCodec(const QByteArray& bytes, TextEncoding encoding) {
    // Stateless: a sequence cut off at the end is an error, not kept for more input.
    QStringDecoder decoder(codecName(encoding), QStringDecoder::Flag::Stateless);
#ifdef Q_OS_WIN
    if (!decoder.isValid() && encoding == TextEncoding::Gb18030)
        return decodeGb18030(bytes);
#endif
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray encodeWithCodec(const QString& text, TextEncoding encoding) {
    QStringEncoder encoder(codecName(encoding), QStringEncoder::Flag::Stateless);
#ifdef Q_OS_WIN
    if (!encoder.isValid() && encoding == TextEncoding::Gb18030)
        return encodeGb18030(text);
#endif
    if (!encoder.isValid())
        return QByteArray();
    return encoder.encode(text);
}

#else

std::optional<QString> decodeWithCodec(const QByteArray& bytes, TextEncoding encoding) {
    QTextCodec* codec = QTextCodec::codecForName(codecName(encoding));
    if (!codec)
        return std::nullopt;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    // Qt's own GB18030 codec (the one on Windows) counts no invalid bytes: it
    // drops a sequence cut off at the end and puts U+FFFD for a bad one. Valid
    // text comes back byte for byte when encoded again.
    if (encoding == TextEncoding::Gb18030 && codec->fromUnicode(text) != bytes)
        return std::nullopt;
    return text;
}

QByteArray encodeWithCodec(const QString& text, TextEncoding encoding) {
    QTextCodec* codec = QTextCodec::codecForName(codecName(encoding));
    if (!codec)
        return QByteArray();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(text.constData(), text.size(), &state);
}

#endif

} // namespace

std::optional<QString> decodeText(const QByteArray& bytes, TextEncoding encoding) {
    if (isUtf16(encoding) && bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<QString> text = decodeWithCodec(bytes, encoding);
    // Half a surrogate pair is no character, whatever the codec let through.
    if (text && !QStringView(*text).isValidUtf16())
        return std::nullopt;
    return text;
}

QByteArray encodeText(const QString& text, TextEncoding encoding, bool byteOrderMark) {
    if (byteOrderMark && encoding != TextEncoding::Gb18030)
        return encodeWithCodec(QChar(0xFEFF) + text, encoding);
    return encodeWithCodec(text, encoding);
}

std::optional<DetectedText> decodeDetected(const QByteArray& bytes) {
    struct Mark {
        const char* bytes;
        int size;
        TextEncoding encoding;
    };
    static const Mark marks[] = {{"\xEF\xBB\xBF", 3, TextEncoding::Utf8},
                                 {"\xFF\xFE", 2, TextEncoding::Utf16LE},
                                 {"\xFE\xFF", 2, TextEncoding::Utf16BE}};
    for (const Mark& mark : marks) {
        if (bytes.startsWith(QByteArray::fromRawData(mark.bytes, mark.size))) {
            std::optional<QString> text = decodeText(bytes.mid(mark.size), mark.encoding);
            if (!text)
                return std::nullopt;
            return DetectedText{*text, mark.encoding, true};
        }
    }
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
        if (std::optional<QString> text = decodeText(bytes, encoding))
            return DetectedText{*text, encoding, false};
    }
    return std::nullopt;
}

QString encodingName(TextEncoding encoding) {
    return QString::fromLatin1(codecName(encoding));
}

} // namespace rtl
