// Rectangles and values of any size: the arithmetic of bars and keys stays defined (the
// sanitizer build checks it) and what comes out stays in range.
#include "controls/BarGeometry.h"
#include "controls/BarSlider.h"
#include "controls/ControlSize.h"
#include "controls/KeyboardGeometry.h"
#include "controls/NoteRangeKeyboard.h"
#include "controls/NoteToggleKeyboard.h"
#include "tests/controls/ControlTesting.h"

#include <limits>

namespace quorvel::testing {
namespace {

constexpr std::int32_t kSides[] = {INT32_MIN, -5, 0, 1, 3, 102, INT32_MAX};
constexpr float kValues[] = {-1e30f,
                             -0.5f,
                             0.0f,
                             0.5f,
                             1.0f,
                             1e30f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};

bool within(const Rect& rect, std::int32_t low, std::int32_t high) {
    return rect.left >= low && rect.top >= low && rect.right <= high && rect.bottom <= high;
}

TEST(ControlExtremesTest, BarsAndKeysOfAnySizeStayInsideTheLargestSide) {
    using Geometry = std::optional<Rect> (*)(std::int32_t, std::int32_t, std::int32_t, float);
    const Geometry geometries[] = {barRect, remainderBarRect, centredBarRect};
    for (Geometry geometry : geometries)
        for (std::int32_t style : {0, 1, 2, 9, 17, 34, 66, -1})
            for (std::int32_t w : kSides)
                for (std::int32_t h : kSides)
                    for (float value : kValues) {
                        // Values outside 0 to 1 are kept as given and draw past the box (the
                        // offscreen clips them); inside it every bar stays in the box.
                        const std::optional<Rect> bar = geometry(style, w, h, value);
                        const bool inRange = value >= 0.0f && value <= 1.0f;
                        EXPECT_TRUE(!bar || !inRange || within(*bar, -2, kLargestSide + 2))
                            << style << " " << w << " x " << h << " at " << value;
                    }
    for (std::int32_t octaves : {INT32_MIN, 0, 1, 11, INT32_MAX})
        for (std::int32_t w : kSides)
            for (std::int32_t h : kSides)
                for (const KeyGeometry& keys :
                     {drawnKeys(octaves, w, h), pressedKeys(octaves, w, h)}) {
                    EXPECT_TRUE(within(whiteKeyRect(keys, keys.whiteCount - 1), -1, kLargestSide));
                    forEachBlackKey(keys, [&](std::int32_t, const Rect& key) {
                        EXPECT_TRUE(within(key, -kLargestSide, 80 * kLargestSide));
                        return false;
                    });
                }
}

class ControlExtremesPressTest : public ControlTest {
protected:
    // Presses the control (not in a frame) at point with the left button, released after one
    // pass.
    void pressOnce(Widget& control, Point point) {
        soft::play({soft::press(point.h, point.v), soft::release()});
        PaintContext context(nullptr, nullptr, nullptr);
        control.mouseDown(&context, point);
        soft::setKeyDown(gui::Key::leftButton, false);
    }
};

TEST_F(ControlExtremesPressTest, ControlsAsWideAsTheCoordinatesTakePressesInRange) {
    const Rect widest{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const Rect corner{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX};
    const Rect wideCorner{INT32_MAX - 1000, INT32_MAX - 1000, INT32_MAX, INT32_MAX};
    for (const Rect& area : {widest, corner, wideCorner, Rect{50, 50, 10, 10}}) {
        for (std::int32_t style : {9, 17, 66, 34}) {
            BarSlider bar(area, &listener, 1, style, kBlack, kWhite);
            pressOnce(bar, {area.left + 5, area.top + 5});
            EXPECT_GE(bar.getValue(), 0.0f);
            EXPECT_LE(bar.getValue(), 1.0f);
        }
        NoteRangeKeyboard range(area, &listener, 1, 2, kWhite, kBlack, 10);
        range.setLow(1e30f);
        range.setHigh(-1e30f);
        pressOnce(range, {area.left + 5, area.top + 5});
        // Keys too narrow to be drawn take no press: the end keeps the value it was given.
        const float end = range.getTag() == 1 ? range.getLow() : range.getHigh();
        EXPECT_TRUE((end >= 0.0f && end <= 1.0f) || end == (range.getTag() == 1 ? 1e30f : -1e30f))
            << end;
        NoteToggleKeyboard toggles(area, &listener, nullptr, kWhite, kBlack, 11);
        pressOnce(toggles, {area.left + 1, area.top + 1});
    }
    for (const Seen& seen : log)
        EXPECT_FALSE(std::isnan(seen.value));
}

} // namespace
} // namespace quorvel::testing
