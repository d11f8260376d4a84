#include "random.h"

#include <chrono>

namespace rtl {

// PCG32 (O'Neill): small, fast, and good enough for drawing exam questions.
void RandomGenerator::seed(quint32 s) {
    state_ = 0;
    inc_ = (quint64(s) << 1u) | 1u;
    next32();
    state_ += 0x853c49e6748fea9bULL ^ s;
    next32();
}

quint32 RandomGenerator::next32() {
    const quint64 old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const quint32 xorshifted = quint32(((old >> 18u) ^ old) >> 27u);
    const quint32 rot = quint32(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

quint32 RandomGenerator::below(quint32 bound) {
    if (bound == 0)
        return 0; // no range to draw from
    // Reject the top part of the range that would favour small results.
    const quint32 threshold = (0u - bound) % bound;
    for (;;) {
        const quint32 r = next32();
        if (r >= threshold)
            return r % bound;
    }
}

namespace {
SeedSource& source() {
    static SeedSource s;
    return s;
}
} // namespace

void setSeedSource(SeedSource s) {
    source() = std::move(s);
}

quint32 clockSeed() {
    if (source())
        return source()();
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<quint32>(ticks);
}

} // namespace rtl
