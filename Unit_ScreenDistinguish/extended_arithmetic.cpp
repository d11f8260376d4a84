/*
 * Forms quotients and products that are rounded twice, first to a 64-bit significand and then to
 * double or to an integer, since this can differ from rounding once. A compile-time switch picks
 * long double or an emulation. The emulated product is an exact 128-bit integer with a separate
 * binary exponent, which the helpers measure, shift and round; the emulated quotient corrects a
 * plain double division by its remainder. mulDivHalfAway is separate integer arithmetic with its
 * own rounding rule.
 */
#include "extended_arithmetic.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace adapt {

namespace {

constexpr bool kHardwareExtended = std::numeric_limits<long double>::digits == 64;
constexpr int kExtendedDigits = 64;
constexpr int kDoubleDigits = std::numeric_limits<double>::digits; // 53
// Results stay below 2^62 in magnitude, so they fit in int64_t with either sign.
constexpr int kResultBits = 62;

// Unsigned 128-bit integer, enough for a 32-bit by 53-bit product.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

U128 multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three terms below 2^32 cannot overflow 64 bits; the upper half of the sum is the carry into
    // the high word.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    U128 r;
    r.lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return r;
}

int bitLength(const U128& v) {
    int n = 0;
    for (std::uint64_t w = v.hi; w != 0; w >>= 1)
        ++n;
    if (n > 0)
        return n + 64;
    for (std::uint64_t w = v.lo; w != 0; w >>= 1)
        ++n;
    return n;
}

bool bit(const U128& v, int index) {
    return index >= 64 ? ((v.hi >> (index - 64)) & 1u) != 0 : ((v.lo >> index) & 1u) != 0;
}

bool anyBitBelow(const U128& v, int index) // bits 0 .. index - 1
{
    if (index <= 0)
        return false;
    if (index >= 128)
        return v.hi != 0 || v.lo != 0;
    if (index > 64)
        return v.lo != 0 || (v.hi & ((std::uint64_t{1} << (index - 64)) - 1)) != 0;
    if (index == 64)
        return v.lo != 0;
    return (v.lo & ((std::uint64_t{1} << index) - 1)) != 0;
}

U128 shiftRight(const U128& v, int k) {
    // Shifting a 64-bit word by 64 or more is undefined, so 0, 64 and above are handled apart. The
    // last line then sees k from 1 to 63, which keeps 64 - k in range too.
    if (k <= 0)
        return v;
    if (k >= 128)
        return U128{};
    if (k >= 64)
        return U128{0, v.hi >> (k - 64)};
    return U128{v.hi >> k, (v.lo >> k) | (v.hi << (64 - k))};
}

U128 increment(U128 v) {
    if (++v.lo == 0)
        ++v.hi;
    return v;
}

// v / 2^k rounded to the nearest integer, halves to even.
U128 shiftRightHalfEven(const U128& v, int k) {
    if (k <= 0)
        return v;
    // Beyond 128 the value is less than one half and rounds to 0. At exactly 128 it can still
    // reach one half or more, so that case goes through the rounding below.
    if (k > 128)
        return U128{};
    U128 q = shiftRight(v, k);
    const bool halfBit = bit(v, k - 1);
    const bool below = anyBitBelow(v, k - 1);
    // With k = 2, 11 (2.75) rounds up to 3, 10 (2.5) stays at the even 2, and 14 (3.5) goes up to
    // the even 4.
    if (halfBit && (below || (q.lo & 1u) != 0))
        q = increment(q);
    return q;
}

bool isEvenSignificand(double x) {
    int exponent = 0;
    const double m = std::frexp(std::fabs(x), &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(m, kDoubleDigits));
    return (significand & 1u) == 0;
}

} // namespace

double emulatedExtendedQuotient(std::int32_t numerator, std::int32_t denominator) {
    const double n = numerator, d = denominator;
    const double q = n / d;
    // A zero denominator gives an infinity or NaN, which has no remainder to correct by.
    if (!std::isfinite(q) || q == 0.0)
        return q;
    // The remainder of a correctly rounded quotient is exact.
    const double r = std::fma(-q, d, n);
    if (r == 0.0)
        return q;
    // The exact quotient lies between q and its neighbour on the side of the
    // remainder. Rounded first to 64 bits it becomes the midpoint of the two
    // when it lies within half a 64-bit unit of it; that tie then goes to the
    // even one of the two.
    const bool towardsLarger = (r > 0) == (d > 0);
    const double neighbour = std::nextafter(q, towardsLarger ? HUGE_VAL : -HUGE_VAL);
    const double gap = std::fabs(neighbour - q);
    const double scale = std::ldexp(1.0, kExtendedDigits - kDoubleDigits + 1); // 4096
    // A 64-bit unit is gap / 2048. The test asks whether |r / d| is at least gap / 2 less half
    // such a unit, which is 2047 / 4096 of gap, with both sides multiplied by 4096 x |d| to avoid
    // a division.
    if (scale * std::fabs(r) >= (scale / 2 - 1) * std::fabs(d) * gap)
        return isEvenSignificand(q) ? q : neighbour;
    return q;
}

double extendedQuotient(std::int32_t numerator, std::int32_t denominator) {
    if constexpr (kHardwareExtended) {
        const long double q = static_cast<long double>(numerator) / denominator;
        // The cast is the second rounding, from 64 bits to 53.
        return static_cast<double>(q);
    } else {
        return emulatedExtendedQuotient(numerator, denominator);
    }
}

std::optional<std::int64_t> emulatedRoundedExtendedProduct(std::int32_t value, double factor) {
    if (!std::isfinite(factor))
        return std::nullopt;
    if (value == 0 || factor == 0.0)
        return 0;
    const bool negative = (value < 0) != (factor < 0);
    // Widened and negated as unsigned, so that -2147483648 has a magnitude too.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                  : static_cast<std::uint64_t>(value);
    int exponent = 0;
    const double m = std::frexp(std::fabs(factor), &exponent);
    // For 1.25, frexp gives 0.625 and exponent 1, hence significand 5 x 2^50 and exponent -52.
    // With value 10 the product is 50 x 2^50, which needs no first rounding, and shifting by 52
    // turns 12.5 into 12.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(m, kDoubleDigits));
    exponent -= kDoubleDigits; // |factor| = significand x 2^exponent

    // The exact product, then rounded to a 64-bit significand.
    U128 product = multiply(magnitude, significand);
    const int excess = bitLength(product) - kExtendedDigits;
    if (excess > 0) {
        // Rounding up can carry to 2^64, a 65-bit value, so the product has to stay in a U128.
        product = shiftRightHalfEven(product, excess);
        exponent += excess;
    }
    // Then rounded to an integer.
    U128 result;
    if (exponent >= 0) {
        // Checked before shifting: past this point the product lies in the low word and the shift
        // loses no bits.
        if (bitLength(product) + exponent > kResultBits)
            return std::nullopt;
        result = U128{0, product.lo << exponent};
    } else {
        result = shiftRightHalfEven(product, -exponent);
    }
    if (bitLength(result) > kResultBits)
        return std::nullopt;
    const auto r = static_cast<std::int64_t>(result.lo);
    return negative ? -r : r;
}

std::optional<std::int64_t> roundedExtendedProduct(std::int32_t value, double factor) {
    if constexpr (kHardwareExtended) {
        if (!std::isfinite(factor))
            return std::nullopt;
        const long double product = static_cast<long double>(value) * factor;
        const long double rounded = std::nearbyint(product); // halves to even
        // The same limit as kResultBits sets in the emulation.
        if (std::fabs(rounded) >= std::ldexp(1.0L, kResultBits))
            return std::nullopt;
        return static_cast<std::int64_t>(rounded);
    } else {
        return emulatedRoundedExtendedProduct(value, factor);
    }
}

std::int64_t mulDivHalfAway(std::int64_t a, std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t n = a * numerator;
    // Adding half the denominator before dividing rounds the magnitude, and the sign is put back
    // afterwards. For 10 x 72 / 96 = 7.5 this is (1440 + 96) / 192 = 8. Twice the product plus the
    // denominator must fit in 64 bits.
    const std::int64_t q = (2 * std::llabs(n) + denominator) / (2 * denominator);
    return n < 0 ? -q : q;
}

} // namespace adapt
