/*
 * Tests ColouredFrame painting in two ways. One draws a frame without a window into a larger
 * MemoryPaintContext and measures the panel-coloured box. The other delivers a paint to a windowed
 * frame and checks its colour and which children drew. TearDown requires every backend object to
 * have been given back, so pictures are released and frames destroyed within each test.
 */
#include "controls/ColouredFrame.h"
#include "tests/controls/ControlTesting.h"
#include "widgets/MemoryPaintContext.h"
#include "widgets/Picture.h"

#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using namespace soft;

constexpr Colour kPanel{90, 120, 150, 0};

class ColouredFrameTest : public SoftTest {
protected:
    void TearDown() override { EXPECT_EQ(liveObjects(), LiveObjects{}); }
};

// Draws a frame without window into an off-screen image larger than it, so the fill beyond
// its edges shows; answers the box of panel-coloured pixels.
gui::Box panelBox(ColouredFrame& frame, bool wholeFrame) {
    // 320 by 220 exceeds the largest frame tested plus its margin (302 by 202), so the white fill
    // beyond the frame's edges stays visible.
    MemoryPaintContext memory(&frame, 320, 220, kWhite);
    if (wholeFrame) {
        frame.draw(&memory);
    } else {
        frame.drawArea(&memory, {5, 5, 6, 6});
    }
    const Image& image = *surfacePixels(memory.surface());
    // Any pixel inside the ink's bounds that is not the panel colour, such as one from the
    // background picture, makes the answer an empty box and fails the comparison.
    Ink ink = inkOf(image, toRgb(kWhite));
    for (std::int32_t y = ink.box.top; y <= ink.box.bottom; ++y)
        for (std::int32_t x = ink.box.left; x <= ink.box.right; ++x)
            if (image.rgb(x, y) != toRgb(kPanel)) return {};
    ink.box.right += 1; // as an exclusive edge
    ink.box.bottom += 1;
    return ink.box;
}

TEST_F(ColouredFrameTest, AColouredFrameFillsOnePixelBeyondEachEdgeAndNoPicture) {
    const struct {
        Rect size;
        gui::Box filled; // (left - 1, top - 1, right + 2, bottom + 2) as fillRect fills it
    } cases[] = {
        {{0, 0, 300, 200}, {0, 0, 302, 202}},
        {{10, 20, 50, 40}, {10, 20, 52, 42}},
    };
    for (const auto& c : cases) {
        for (const bool whole : {true, false}) {
            ColouredFrame frame(c.size, nullptr, nullptr, kPanel);
            auto* picture = new Picture(140);
            // The background picture must not show; the frame fills with its panel colour alone.
            frame.setBackground(picture);
            picture->release();
            EXPECT_TRUE(frame.firstPaintPending());
            EXPECT_EQ(panelBox(frame, whole), c.filled) << c.size.right << " " << whole;
            // The first draw, whole or partial, clears the pending first paint.
            EXPECT_FALSE(frame.firstPaintPending());
        }
    }
}

TEST_F(ColouredFrameTest, ChildrenAreDrawnOnThePanelAndIdleRedrawsStartAfterThePaint) {
    std::vector<std::string> log;
    {
        ColouredFrame frame({0, 0, 100, 80}, hostWindow(), nullptr, kPanel);
        frame.addWidget(new LoggingWidget(log, "a", {10, 10, 20, 20}));
        frame.addWidget(new LoggingWidget(log, "b", {60, 60, 70, 70}));
        frame.setPanelColour(kRed);
        EXPECT_EQ(frame.getPanelColour(), kRed);
        // Cleared so the log holds only what the delivered paint caused.
        log.clear();
        // The damaged area reaches only child "a"'s rectangle, so "b" must not draw.
        deliverPaint(frame.window(), {0, 0, 30, 30});
        const Image& shown = *windowPixels(frame.window());
        EXPECT_EQ(shown.rgb(0, 0), toRgb(kRed));
        EXPECT_EQ(shown.rgb(29, 29), toRgb(kRed));
        EXPECT_FALSE(frame.firstPaintPending());
        // Only the child under the damaged area paints it.
        EXPECT_EQ(log, std::vector<std::string>{"a area"});
    }
}

} // namespace
} // namespace quorvel::testing
