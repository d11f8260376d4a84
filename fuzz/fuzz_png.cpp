// libFuzzer target: arbitrary bytes given to the program's PNG decoder.

#include "png/png_decode.h"

#include <cstddef>
#include <cstdint>

// Decodes the input without copying it and traps on two contradictions: a success whose image has
// no pixels, or a failure with no problem text; an explained refusal passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const pic::PngDecodeResult result = pic::decodePng(bytes);
    if (result.ok() && (result.image->width() <= 0 || result.image->height() <= 0))
        __builtin_trap();
    if (!result.ok() && result.problem.isEmpty())
        __builtin_trap();
    return 0;
}
