// Whether a bar slider's pixels are its outline, its background and a bar, for the tests of the
// control and of the editors that show one.
#pragma once

#include "controls/BarSlider.h"
#include "platform/soft/SoftImage.h"
#include "widgets/PaintContext.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvel::testing {

// bar is in the control's coordinates, as the bar geometry gives it, and is checked as fillRect
// fills it.
inline ::testing::AssertionResult drawnAsBar(const gui::soft::Image& pixels,
                                             const BarSlider& slider, std::optional<Rect> bar) {
    const Rect area = slider.size();
    for (std::int32_t y = 0; y < area.height(); ++y) {
        for (std::int32_t x = 0; x < area.width(); ++x) {
            const bool outline =
                x == 0 || y == 0 || x == area.width() - 1 || y == area.height() - 1;
            const bool inBar =
                bar && bar->left < x && x < bar->right && bar->top < y && y < bar->bottom;
            const Colour expected = outline ? slider.getFrameColour()
                                    : inBar ? slider.getBarColour()
                                            : slider.getBackgroundColour();
            if (pixels.rgb(area.left + x, area.top + y) != toRgb(expected))
                return ::testing::AssertionFailure() << "at " << x << ", " << y;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace quorvel::testing
