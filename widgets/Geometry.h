// Pixel coordinates of the editor area: h grows to the right, v downwards.
#pragma once

#include <cstdint>

namespace quorvel {

// Sums and differences of coordinates wrap at the ends of the 32-bit range instead of
// overflowing, so that no rectangle a widget is given can make arithmetic undefined.
constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrappingSubtract(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

struct Point {
    std::int32_t h = 0;
    std::int32_t v = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr std::int32_t width() const { return wrappingSubtract(right, left); }
    constexpr std::int32_t height() const { return wrappingSubtract(bottom, top); }
    // The right and bottom edges are outside: what controls use for their own parts.
    constexpr bool contains(Point p) const {
        return left <= p.h && p.h < right && top <= p.v && p.v < bottom;
    }
    // Both edges are inside: what presses and drops are routed by.
    constexpr bool containsWithEdges(Point p) const {
        return left <= p.h && p.h <= right && top <= p.v && p.v <= bottom;
    }
    // Rectangles that only share an edge intersect.
    constexpr bool intersects(const Rect& r) const {
        return r.right >= left && right >= r.left && r.bottom >= top && bottom >= r.top;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace quorvel
