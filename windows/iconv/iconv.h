#pragma once
// A small iconv for the Windows build, where the C library has none. It
// converts between UTF-8, UTF-16LE (also named UCS-2LE), Windows-1252 and
// ISO-8859-1: what libmdb asks for when it reads and writes Access text.
// The names are mapped to prefixed symbols, as GNU libiconv does, so that a
// program linking this library never takes the place of the system's iconv.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct chengxiu_iconv_state* iconv_t;

// (iconv_t)-1 with errno EINVAL when a name is not one of the four above.
iconv_t chengxiu_iconv_open(const char* tocode, const char* fromcode);

// Converts as much of *inbuf as fits into *outbuf and advances both. Returns 0,
// or (size_t)-1 with errno E2BIG (output full), EILSEQ (invalid or
// unrepresentable input, *inbuf left at it) or EINVAL (incomplete input at
// the end). Null inbuf resets the state; there is no state to reset.
size_t chengxiu_iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf,
                      size_t* outbytesleft);

int chengxiu_iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#define iconv_open chengxiu_iconv_open
#define iconv chengxiu_iconv
#define iconv_close chengxiu_iconv_close
