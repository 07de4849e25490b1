// Colours as the editors store them, and the colours every editor shares.
#pragma once

#include <cstdint>

namespace quorvel {

// Red, green, blue and a reserved byte that drawing ignores.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t reserved = 0;
    friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr Colour kBlack{0, 0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255, 0};
inline constexpr Colour kGrey{127, 127, 127, 0};
inline constexpr Colour kRed{255, 0, 0, 0};
inline constexpr Colour kGreen{0, 255, 0, 0};
inline constexpr Colour kBlue{0, 0, 255, 0};
inline constexpr Colour kYellow{255, 255, 0, 0};
inline constexpr Colour kMagenta{255, 0, 255, 0};
inline constexpr Colour kCyan{0, 255, 255, 0};
// Pixels of a picture in this colour are left out when it is drawn keyed.
inline constexpr Colour kTransparentKey{255, 255, 255, 0};

} // namespace quorvel
