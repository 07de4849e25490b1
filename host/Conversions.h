// Range-safe conversions from floating point to integers and switches. A float from a host, a
// program or an editor may be anything (NaN, infinities, huge values); converting those directly
// is undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace quorvel {

// Truncates toward zero and limits the result to lowest..highest; NaN gives fallback.
constexpr std::int32_t truncateInRange(double value, std::int32_t lowest, std::int32_t highest,
                                       std::int32_t fallback) {
    if (value != value) return fallback;
    if (value <= static_cast<double>(lowest)) return lowest;
    if (value >= static_cast<double>(highest)) return highest;
    return static_cast<std::int32_t>(value);
}

// Truncation toward zero over the whole int32 range; NaN gives 0.
constexpr std::int32_t truncateToInt32(double value) {
    return truncateInRange(value, INT32_MIN, INT32_MAX, 0);
}

// The nearest whole number of a non-negative value, a half going up; out of range is limited.
inline std::int32_t nearestWhole(double value) {
    return truncateInRange(std::floor(value + 0.5), 0, INT32_MAX, 0);
}

// Whether a parameter that switches something is on: above one half, so exactly 0.5 is off
// (stored projects rely on that) and NaN is off. Every reading of such a switch goes through it.
constexpr bool switchedOn(float value) {
    return value > 0.5f;
}

} // namespace quorvel
