// A bar slider whose bar grows from the middle, for values with a centre (a transposition).
#pragma once

#include "controls/BarSlider.h"

namespace quorvel {

class CentredBarSlider : public BarSlider {
public:
    // kind 1: horizontal, growing right above 0.5; kind 2: vertical, growing up above 0.5; any
    // other kind is taken as the style itself.
    CentredBarSlider(const Rect& size, ValueListener* listener, std::int32_t tag, std::int32_t kind,
                     Colour backgroundColour, Colour barColour);

    std::optional<Rect> bar() const override;
};

} // namespace quorvel
