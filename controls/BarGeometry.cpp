#include "controls/BarGeometry.h"

#include "controls/ControlSize.h"
#include "controls/FaderControl.h"
#include "host/Conversions.h"

namespace quorvel {

namespace {

using namespace faderStyle;

bool has(std::int32_t style, std::int32_t bits) {
    return (style & bits) == bits;
}

// The share of the length the value stands for: the value itself from the left or the top,
// else 1 - value.
double originFraction(std::int32_t style, float value) {
    return (style & (kLeft | kTop)) != 0 ? value : 1.0 - value;
}

// Values are not forced into 0 to 1, so a share may lie far outside the box; limited well inside
// the coordinate range, the pixel sums after it cannot overflow.
std::int32_t part(std::int32_t length, double fraction) {
    constexpr std::int32_t kFarOutside = 1 << 30;
    return truncateInRange(length * fraction, -kFarOutside, kFarOutside, 0);
}

// The table shared by the plain and the remainder bar; u is where an origin-right bar starts.
std::optional<Rect> originBar(std::int32_t style, std::int32_t w, std::int32_t h, double f,
                              std::int32_t rightBarStart) {
    if (has(style, kHorizontal | kLeft)) {
        const std::int32_t r = part(w - 2, f);
        return Rect{1, 1, r <= 1 ? 2 : r, h - 2};
    }
    if (has(style, kHorizontal | kRight)) {
        const std::int32_t u = rightBarStart;
        return Rect{u + 1, 1, w - 2 <= u + 1 ? u + 2 : w - 2, h - 2};
    }
    if (has(style, kVertical | kBottom)) {
        const std::int32_t u = part(h - 2, f);
        return Rect{1, u + 1, w - 2, h - 2 <= u + 1 ? u + 2 : h - 2};
    }
    if (has(style, kVertical | kTop)) {
        const std::int32_t b = part(h - 2, f);
        return Rect{1, 1, w - 2, b <= 1 ? 2 : b};
    }
    return std::nullopt;
}

} // namespace

std::optional<Rect> barRect(std::int32_t style, std::int32_t width, std::int32_t height,
                            float value) {
    width = usableSide(width);
    height = usableSide(height);
    const double f = originFraction(style, value);
    return originBar(style, width, height, f, part(width - 2, f));
}

std::optional<Rect> remainderBarRect(std::int32_t style, std::int32_t width, std::int32_t height,
                                     float value) {
    width = usableSide(width);
    height = usableSide(height);
    const double f = originFraction(style, value);
    return originBar(style, width, height, f, part(width - 2, value));
}

std::optional<Rect> centredBarRect(std::int32_t style, std::int32_t width, std::int32_t height,
                                   float value) {
    width = usableSide(width);
    height = usableSide(height);
    const double f = (style & kHorizontal) != 0 ? value : 1.0 - value;
    const std::int32_t w = width - 2;
    const std::int32_t h = height - 2;
    if ((style & kHorizontal) != 0) {
        if (f > 0.5) {
            const std::int32_t r = part(w, f);
            return Rect{w / 2, 1, w / 2 >= r ? w / 2 + 1 : r, height - 2};
        }
        if (f < 0.5) {
            const std::int32_t u = part(w, f);
            return Rect{u + 1, 1, u + 1 >= w / 2 ? u + 2 : w / 2, height - 2};
        }
        return std::nullopt;
    }
    if ((style & kVertical) != 0) {
        if (f < 0.5) {
            const std::int32_t u = part(h, f);
            return Rect{1, u + 1, width - 2, u + 1 >= h / 2 ? u + 2 : h / 2};
        }
        if (f > 0.5) {
            const std::int32_t b = part(h, f);
            return Rect{1, h / 2, width - 2, h / 2 >= b ? h / 2 + 1 : b};
        }
    }
    return std::nullopt;
}

} // namespace quorvel
