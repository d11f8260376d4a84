#pragma once

#include <QtGlobal>
#include <functional>

namespace rtl {

// The program's random generator: seeded afresh from the clock, uniform
// integers below a bound without modulo bias.
class RandomGenerator {
public:
    void seed(quint32 s);
    quint32 next32();
    // Uniform over 0 .. bound - 1; bound >= 1.
    quint32 below(quint32 bound);

private:
    quint64 state_ = 0x853c49e6748fea9bULL;
    quint64 inc_ = 0xda3e39cb94b95bdbULL;
};

// Low 32 bits of a high-resolution clock, or what a test has set.
quint32 clockSeed();
using SeedSource = std::function<quint32()>;
void setSeedSource(SeedSource source); // empty function: the clock again

} // namespace rtl
