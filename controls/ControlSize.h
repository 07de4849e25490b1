// The side lengths controls compute with. A rectangle may be anything a caller passes (reversed,
// or as wide as the coordinate range); the arithmetic of bars and keys stays defined when a side
// is taken as 0 to kLargestSide, larger than any screen.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quorvel {

inline constexpr std::int32_t kLargestSide = 1 << 24;

constexpr std::int32_t usableSide(std::int32_t side) {
    return std::clamp(side, 0, kLargestSide);
}

} // namespace quorvel
