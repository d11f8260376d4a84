/*
 * Converts text one character at a time, going through a Unicode code point between the two
 * encodings. Opening looks both names up in the alias table and allocates a small state holding
 * the pair; each conversion call then runs decode and encode in turn until the input ends or a
 * step fails. The step's result becomes the errno value. No partial character is kept between
 * calls, so the caller must present unconsumed bytes again, and must close the state to free it.
 */
#include "iconv.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum class Encoding { Utf8, Utf16Le, Windows1252, Latin1 };

struct Alias {
    const char* name;
    Encoding encoding;
};

// Names here must be in upper case, since sameName raises only the caller's letters.
constexpr Alias aliases[] = {
    {"UTF-8", Encoding::Utf8},         {"UTF8", Encoding::Utf8},
    {"UTF-16LE", Encoding::Utf16Le},   {"UCS-2LE", Encoding::Utf16Le},
    {"CP1252", Encoding::Windows1252}, {"WINDOWS-1252", Encoding::Windows1252},
    {"ISO-8859-1", Encoding::Latin1},  {"ISO_8859-1", Encoding::Latin1},
    {"LATIN1", Encoding::Latin1},
};

bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? char(*a - 'a' + 'A') : *a;
        if (x != *b)
            return false;
    }
    // Equal only if both strings ended together, so "UTF" does not match "UTF-8".
    return *a == *b;
}

bool encodingNamed(const char* name, Encoding& out) {
    if (!name)
        return false;
    for (const Alias& alias : aliases) {
        if (sameName(name, alias.name)) {
            out = alias.encoding;
            return true;
        }
    }
    return false;
}

// Windows-1252 bytes 0x80..0x9F; the five bytes without a character keep the
// C1 control of the same number, as Windows itself converts them.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decode never reports NoRoom and encode never reports Incomplete, so each value leads to one
// errno in chengxiu_iconv.
enum class Step { Done, Invalid, Incomplete, NoRoom };

constexpr char32_t maxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads one character from [p, end) into c and sets `used` to its length.
Step decode(Encoding from, const unsigned char* p, const unsigned char* end, char32_t& c,
            size_t& used) {
    // At least one byte must be there: p[0] is read below without a check. The loop in
    // chengxiu_iconv ensures it.
    const size_t left = size_t(end - p);
    switch (from) {
    case Encoding::Latin1:
        c = p[0];
        used = 1;
        return Step::Done;
    case Encoding::Windows1252:
        c = (p[0] >= 0x80 && p[0] < 0xA0) ? char32_t(windows1252High[p[0] - 0x80]) : p[0];
        used = 1;
        return Step::Done;
    case Encoding::Utf16Le: {
        if (left < 2)
            return Step::Incomplete;
        const char32_t unit = char32_t(p[0] | (p[1] << 8));
        if (!isSurrogate(unit)) {
            c = unit;
            used = 2;
            return Step::Done;
        }
        // A low surrogate cannot come first. A high one needs two more bytes, and they must hold a
        // low surrogate.
        if (unit >= 0xDC00)
            return Step::Invalid;
        if (left < 4)
            return Step::Incomplete;
        const char32_t low = char32_t(p[2] | (p[3] << 8));
        if (low < 0xDC00 || low > 0xDFFF)
            return Step::Invalid;
        // Bytes 3D D8 00 DE give units D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        used = 4;
        return Step::Done;
    }
    case Encoding::Utf8: {
        const unsigned char lead = p[0];
        size_t length;
        char32_t min;
        if (lead < 0x80) {
            c = lead;
            used = 1;
            return Step::Done;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, min = 0x80, c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, min = 0x800, c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, min = 0x10000, c = lead & 0x07;
        } else {
            // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and
            // F5 upwards would pass 10FFFF.
            return Step::Invalid;
        }
        // The end of input is tested before each byte is read, so E2 82 alone is Incomplete, while
        // E2 41 is Invalid at once.
        for (size_t i = 1; i < length; ++i) {
            if (i >= left)
                return Step::Incomplete;
            if ((p[i] & 0xC0) != 0x80)
                return Step::Invalid;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the minimum
        // 0x800; ED A0 80 gives the surrogate D800; F4 90 80 80 gives 0x110000.
        if (c < min || c > maxCodePoint || isSurrogate(c))
            return Step::Invalid;
        used = length;
        return Step::Done;
    }
    }
    return Step::Invalid;
}

// Writes c to [p, end) and sets `used` to the number of bytes written.
Step encode(Encoding to, char32_t c, unsigned char* p, size_t room, size_t& used) {
    switch (to) {
    case Encoding::Latin1:
        // Tested before the room, so a character the target lacks is reported as such even when
        // the output is full.
        if (c > 0xFF)
            return Step::Invalid;
        if (room < 1)
            return Step::NoRoom;
        p[0] = static_cast<unsigned char>(c);
        used = 1;
        return Step::Done;
    case Encoding::Windows1252: {
        int byte = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = int(c);
        } else {
            // The table is searched backwards from character to byte: U+20AC is entry 0 and
            // becomes 0x80. U+0080 has no entry and is Invalid.
            for (int i = 0; i < 32; ++i) {
                if (windows1252High[i] == c)
                    byte = 0x80 + i;
            }
        }
        if (byte < 0)
            return Step::Invalid;
        if (room < 1)
            return Step::NoRoom;
        p[0] = static_cast<unsigned char>(byte);
        used = 1;
        return Step::Done;
    }
    case Encoding::Utf16Le:
        if (c < 0x10000) {
            if (room < 2)
                return Step::NoRoom;
            p[0] = static_cast<unsigned char>(c & 0xFF);
            p[1] = static_cast<unsigned char>(c >> 8);
            used = 2;
        } else {
            if (room < 4)
                return Step::NoRoom;
            // The reverse of decode: 0x1F600 leaves v = 0xF600, giving D83D and DE00, each written
            // low byte first.
            const char32_t v = c - 0x10000;
            const char32_t high = 0xD800 + (v >> 10), low = 0xDC00 + (v & 0x3FF);
            p[0] = static_cast<unsigned char>(high & 0xFF);
            p[1] = static_cast<unsigned char>(high >> 8);
            p[2] = static_cast<unsigned char>(low & 0xFF);
            p[3] = static_cast<unsigned char>(low >> 8);
            used = 4;
        }
        return Step::Done;
    case Encoding::Utf8: {
        const size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (room < length)
            return Step::NoRoom;
        if (length == 1) {
            p[0] = static_cast<unsigned char>(c);
        } else {
            static constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
            // Filled from the last byte, six bits at a time, leaving the top bits for the lead.
            // U+20AC gives AC, then 82, and the remaining 2 makes E2.
            for (size_t i = length - 1; i > 0; --i, c >>= 6)
                p[i] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            p[0] = static_cast<unsigned char>(leads[length] | c);
        }
        used = length;
        return Step::Done;
    }
    }
    return Step::Invalid;
}

} // namespace

// Allocated with malloc and released with free, so no constructor or destructor runs; members must
// stay plain values.
struct chengxiu_iconv_state {
    Encoding from;
    Encoding to;
};

extern "C" iconv_t chengxiu_iconv_open(const char* tocode, const char* fromcode) {
    Encoding to, from;
    if (!encodingNamed(tocode, to) || !encodingNamed(fromcode, from)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    auto* state = static_cast<chengxiu_iconv_state*>(std::malloc(sizeof(chengxiu_iconv_state)));
    if (!state) {
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    *state = {from, to};
    return state;
}

extern "C" size_t chengxiu_iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf,
                                 size_t* outbytesleft) {
    if (!cd || cd == reinterpret_cast<iconv_t>(-1)) {
        errno = EBADF;
        return size_t(-1);
    }
    if (!inbuf || !*inbuf)
        return 0;
    auto* in = reinterpret_cast<const unsigned char*>(*inbuf);
    const unsigned char* const inEnd = in + *inbytesleft;
    auto* out = reinterpret_cast<unsigned char*>(*outbuf);
    size_t room = *outbytesleft;
    Step step = Step::Done;
    while (in < inEnd) {
        char32_t c = 0;
        size_t read = 0, written = 0;
        step = decode(cd->from, in, inEnd, c, read);
        if (step == Step::Done)
            step = encode(cd->to, c, out, room, written);
        // Pointers move only after both steps succeed. A failing character is therefore left whole
        // in the input with nothing of it written, and the call can be repeated from there with
        // more room or more bytes.
        if (step != Step::Done)
            break;
        in += read;
        out += written;
        room -= written;
    }
    *inbytesleft = size_t(inEnd - in);
    *inbuf = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    *outbuf = reinterpret_cast<char*>(out);
    *outbytesleft = room;
    switch (step) {
    // Also the result for empty input, as the loop never runs and step keeps its first value.
    case Step::Done:
        return 0;
    case Step::Invalid:
        errno = EILSEQ;
        break;
    case Step::Incomplete:
        errno = EINVAL;
        break;
    case Step::NoRoom:
        errno = E2BIG;
        break;
    }
    return size_t(-1);
}

extern "C" int chengxiu_iconv_close(iconv_t cd) {
    if (!cd || cd == reinterpret_cast<iconv_t>(-1)) {
        errno = EBADF;
        return -1;
    }
    std::free(cd);
    return 0;
}
