/*
 * Fixes the bar slider's style to the remainder's style in both the constructor and
 * setupRemainder, and asks remainderBarRect for the filled rectangle of the current value and
 * size.
 */
#include "controls/RemainderBarSlider.h"

#include "controls/BarGeometry.h"

namespace quorvel {

namespace {

// This style has no kBottom bit, so invertsPointer stays false and the pointer maps left to right.
constexpr std::int32_t kRemainderStyle = faderStyle::kHorizontal | faderStyle::kRight;

} // namespace

RemainderBarSlider::RemainderBarSlider(const Rect& size, ValueListener* listener, std::int32_t tag,
                                       Colour backgroundColour, Colour barColour)
    : BarSlider(size, listener, tag, kRemainderStyle, backgroundColour, barColour) {}

void RemainderBarSlider::setupRemainder(const Rect& size, ValueListener* newListener,
                                        std::int32_t newTag, Colour newBackground, Colour newBar) {
    setup(size, newListener, newTag, kRemainderStyle, newBackground, newBar);
}

std::optional<Rect> RemainderBarSlider::bar() const {
    return remainderBarRect(style, sizeRect.width(), sizeRect.height(), getValue());
}

bool RemainderBarSlider::invertsPointer() const {
    return (style & faderStyle::kBottom) != 0;
}

} // namespace quorvel
