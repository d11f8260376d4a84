#pragma once

#include <cstdint>
#include <optional>

// The screen adaptation forms its quotients and products in extended
// precision (a 64-bit significand, as the x87 unit has) and rounds them
// afterwards. Where long double is that format the hardware does it; other
// platforms (long double = double, as with MSVC) use the integer emulation,
// which gives bit for bit the same results.
namespace adapt {

// numerator / denominator formed in extended precision, stored as double.
double extendedQuotient(std::int32_t numerator, std::int32_t denominator);

// value x factor formed in extended precision and rounded to the nearest
// integer, halves to even. Empty when the result does not fit in 62 bits or
// the factor is not finite.
std::optional<std::int64_t> roundedExtendedProduct(std::int32_t value, double factor);

// The emulations, exposed so that they can be checked against the hardware.
double emulatedExtendedQuotient(std::int32_t numerator, std::int32_t denominator);
std::optional<std::int64_t> emulatedRoundedExtendedProduct(std::int32_t value, double factor);

// a x numerator / denominator rounded to the nearest integer, halves away
// from zero (denominator > 0).
std::int64_t mulDivHalfAway(std::int64_t a, std::int64_t numerator, std::int64_t denominator);

} // namespace adapt
