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

// The code point of the GB18030 four-byte sequence at `at` when it is one of
// the supplementary planes (first byte 0x90 to 0xE3), or 0. Those sequences
// count up from U+10000 in order, so they need no table.
char32_t supplementaryAt(const QByteArray& bytes, int at) {
    if (at + 3 >= bytes.size())
        return 0;
    const auto b = [&](int i) { return quint8(bytes[at + i]); };
    if (b(0) < 0x90 || b(0) > 0xE3 || b(1) < 0x30 || b(1) > 0x39 || b(2) < 0x81 || b(2) > 0xFE ||
        b(3) < 0x30 || b(3) > 0x39)
        return 0;
    const char32_t u =
        0x10000 + ((b(0) - 0x90) * 10 + (b(1) - 0x30)) * 1260 + (b(2) - 0x81) * 10 + (b(3) - 0x30);
    return u <= 0x10FFFF ? u : 0;
}

// How many bytes the GB18030 sequence at `at` has (1, 2 or 4), going by its
// first two bytes only; the codec judges the rest.
int sequenceLength(const QByteArray& bytes, int at) {
    const quint8 first = quint8(bytes[at]);
    if (first < 0x81 || first == 0xFF || at + 1 >= bytes.size())
        return 1;
    const quint8 second = quint8(bytes[at + 1]);
    return second >= 0x30 && second <= 0x39 ? 4 : 2;
}

std::optional<QString> decodeRun(QTextCodec* codec, const QByteArray& bytes) {
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

// Qt 5's own GB18030 codec (the Windows build has no ICU) turns the
// supplementary planes' four-byte sequences into U+0000: those are decoded
// here, everything between them by the codec.
std::optional<QString> decodeGb18030(QTextCodec* codec, const QByteArray& bytes) {
    QString text;
    int runStart = 0;
    for (int at = 0; at < bytes.size();) {
        const char32_t u = supplementaryAt(bytes, at);
        if (u == 0) {
            at += sequenceLength(bytes, at);
            continue;
        }
        const std::optional<QString> run = decodeRun(codec, bytes.mid(runStart, at - runStart));
        if (!run)
            return std::nullopt;
        text += *run;
        text += QString::fromUcs4(&u, 1);
        at += 4;
        runStart = at;
    }
    const std::optional<QString> run = decodeRun(codec, bytes.mid(runStart));
    if (!run)
        return std::nullopt;
    return text + *run;
}

std::optional<QString> decodeWithCodec(const QByteArray& bytes, TextEncoding encoding) {
    QTextCodec* codec = QTextCodec::codecForName(codecName(encoding));
    if (!codec)
        return std::nullopt;
    if (encoding != TextEncoding::Gb18030)
        return decodeRun(codec, bytes);
    const std::optional<QString> decoded = decodeGb18030(codec, bytes);
    if (!decoded)
        return std::nullopt;
    const QString& text = *decoded;
    // Qt's own GB18030 codec (the one on Windows) counts no invalid bytes: it
    // drops a sequence cut off at the end and puts U+FFFD for a bad one. Valid
    // text comes back byte for byte when encoded again.
    if (codec->fromUnicode(text) != bytes)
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
