#include "widgets/MemoryPaintContext.h"
#include "tests/soft/Canvas.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/WindowFrame.h"

namespace quorvel::testing {
namespace {

using soft::Canvas;

constexpr gui::Rgb kPaper{255, 255, 255};

class MemoryPaintContextTest : public SoftTest {};

TEST_F(MemoryPaintContextTest, TheImageStartsInItsColourAndIsCopiedInOneBlock) {
    Canvas canvas(20, 20, kPaper);
    {
        MemoryPaintContext image(nullptr, 8, 6, kBlue);
        EXPECT_EQ(image.backgroundColour(), kBlue);
        image.setFillColour(kRed);
        image.fillRect({3, 2, 6, 5}); // columns 4 and 5, rows 3 and 4
        PaintContext target(nullptr, canvas.surface(), nullptr);
        image.copyTo(target, {2, 3, 10, 9}, {0, 0});
        image.copyTo(target, {12, 12, 14, 14}, {4, 3});
    }
    const Ink ink = inkOf(canvas.image(), kPaper);
    EXPECT_EQ(ink.count, 48 + 4);
    EXPECT_EQ(canvas.at(2, 3), (gui::Rgb{0, 0, 255})) << "the outline is in the colour too";
    EXPECT_EQ(canvas.at(9, 8), (gui::Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.at(6, 6), (gui::Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.at(13, 13), (gui::Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.at(10, 9), kPaper);
}

TEST_F(MemoryPaintContextTest, AnImageThatCannotBeMadeDrawsAndCopiesNothing) {
    WindowFrame frame({0, 0, 40, 40}, hostWindow(), nullptr);
    for (const soft::Creation failing :
         {soft::Creation::memorySurface, soft::Creation::bitmap, soft::Creation::windowSurface}) {
        Canvas canvas(20, 20, kPaper);
        const soft::LiveObjects objects = soft::liveObjects();
        {
            soft::failNext(failing);
            MemoryPaintContext image(&frame, 8, 6, kBlue);
            image.fillRect({0, 0, 8, 6});
            PaintContext target(nullptr, canvas.surface(), nullptr);
            image.copyTo(target, {0, 0, 8, 6}, {0, 0});
        }
        const bool madeAnyway = failing == soft::Creation::windowSurface; // the screen's format
        EXPECT_EQ(inkOf(canvas.image(), kPaper).count, madeAnyway ? 48 : 0);
        EXPECT_EQ(soft::liveObjects(), objects);
    }
}

} // namespace
} // namespace quorvel::testing
