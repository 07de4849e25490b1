// The pieces every dragging control shares: the loop that follows the pointer while the left
// button is held, and the fine mode that slows a drag down while shift is held.
#pragma once

#include "controls/ValueWidget.h"
#include "widgets/PaintContext.h"

#include <cstdint>
#include <limits>

namespace quorvel {

// part / whole, or NaN (which takeValue ignores) for a whole of 0: a control of zero travel or
// width keeps its value instead of jumping to a bound or handing its listener a NaN.
inline double fractionOf(double part, double whole) {
    return whole != 0.0 ? part / whole : std::numeric_limits<double>::quiet_NaN();
}

// Calls pass(buttons, where) while the left button is held, reading the cursor and giving the
// editor its idle time between passes; where starts at the press.
template <typename Pass>
void trackLeftButton(ValueWidget& control, PaintContext& context, Point where, Pass pass) {
    for (;;) {
        const std::int32_t state = context.getButtons();
        if ((state & buttons::kLeft) == 0) return;
        pass(state, where);
        context.getCursorPoint(where);
        control.runIdle();
    }
}

// While shift is up the anchor follows the value; it is taken once when shift goes down and then
// stays, so a shifted drag moves the value by a fraction of what the pointer moves from there.
class FineMode {
public:
    FineMode(float value, std::int32_t pressButtons) : anchor(value), previous(pressButtons) {}

    // First thing of every pass, with the value as it stands before the pass computes a new one.
    void follow(std::int32_t state, float current) {
        const bool shifted = (state & buttons::kShift) != 0;
        if (!shifted || (previous & buttons::kShift) == 0) anchor = current;
        previous = state;
    }
    double apply(std::int32_t state, double computed, float zoomFactor) const {
        if ((state & buttons::kShift) == 0) return computed;
        return anchor + (computed - anchor) / zoomFactor;
    }

private:
    float anchor;
    std::int32_t previous;
};

} // namespace quorvel
