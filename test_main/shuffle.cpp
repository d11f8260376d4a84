#include "quiz_state.h"

#include "runtime/random.h"

#include <utility>

// Fisher–Yates from the top down. Element 0 counts the leading elements still
// to be shuffled; after the pass with countdown c, elements c .. N are final.
void ShuffleNumbers(rand_t& buffer, qint32 n) {
    if (n < 0)
        n = 0;
    buffer.resize(n + 1);
    for (qint32 i = 1; i <= n; ++i)
        buffer[i] = i;
    buffer[0] = n;
    rtl::RandomGenerator generator;
    generator.seed(rtl::clockSeed()); // afresh at every draw
    while (buffer[0] != 0) {
        const qint32 c = buffer[0];
        const auto r = static_cast<qint32>(generator.below(static_cast<quint32>(c)));
        std::swap(buffer[r + 1], buffer[c]);
        buffer[0] = c - 1;
    }
}
