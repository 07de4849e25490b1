// A horizontal bar slider filled from the value's position to the right end: the upper limit of
// a range, beside a left-origin bar for the lower limit, so what lies outside the range shows
// filled on both. The pointer maps left to right as on a plain bar.
#pragma once

#include "controls/BarSlider.h"

namespace quorvel {

class RemainderBarSlider : public BarSlider {
public:
    RemainderBarSlider(const Rect& size, ValueListener* listener, std::int32_t tag,
                       Colour backgroundColour, Colour barColour);

    // setup with the remainder's style.
    virtual void setupRemainder(const Rect& size, ValueListener* listener, std::int32_t tag,
                                Colour backgroundColour, Colour barColour);
    std::optional<Rect> bar() const override;

protected:
    // Only a bottom origin turns the pointer round: the value grows to the right.
    bool invertsPointer() const override;
};

} // namespace quorvel
