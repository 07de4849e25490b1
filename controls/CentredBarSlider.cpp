/*
 * A bar slider whose bar grows from the middle. The kind is mapped to a fader style, and only
 * bar() is replaced; drawing and dragging stay BarSlider's.
 */
#include "controls/CentredBarSlider.h"

#include "controls/BarGeometry.h"

namespace quorvel {

namespace {

std::int32_t styleOfKind(std::int32_t kind) {
    if (kind == 1) return faderStyle::kHorizontal | faderStyle::kLeft;
    // Kind 2 includes kBottom, so BarSlider turns the pointer round and the top end gives 1; kind
    // 1 is not turned round.
    if (kind == 2) return faderStyle::kVertical | faderStyle::kBottom;
    return kind;
}

} // namespace

CentredBarSlider::CentredBarSlider(const Rect& size, ValueListener* listener, std::int32_t tag,
                                   std::int32_t kind, Colour backgroundColour, Colour barColour)
    : BarSlider(size, listener, tag, styleOfKind(kind), backgroundColour, barColour) {}

std::optional<Rect> CentredBarSlider::bar() const {
    return centredBarRect(style, sizeRect.width(), sizeRect.height(), getValue());
}

} // namespace quorvel
