#include "tests/soft/Canvas.h"
#include "tests/support/AllocationCounter.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/FontTable.h"
#include "widgets/WindowFrame.h"

#include <array>
#include <cstring>

namespace quorvel::testing {
namespace {

using soft::Canvas;
constexpr gui::Rgb kPaper{255, 255, 255};

class PaintContextTest : public SoftTest {};

// What a figure drawn through a context on white paper looks like.
template <typename Draw>
soft::Image drawnOnPaper(std::int32_t width, std::int32_t height, Draw draw) {
    Canvas canvas(width, height, kPaper);
    {
        PaintContext context(nullptr, canvas.surface(), nullptr);
        draw(context);
    }
    return canvas.image();
}

TEST_F(PaintContextTest, FrameAndFillOfOneRectangleMeetWithoutOverlap) {
    const soft::Image outline = drawnOnPaper(16, 16, [](PaintContext& context) {
        context.setFrameColour(kRed);
        context.frameRect({0, 0, 10, 10});
    });
    const Ink frame = inkOf(outline, kPaper);
    EXPECT_EQ(frame.count, 40) << "the outline of an 11 x 11 square";
    EXPECT_EQ(frame.box, (gui::Box{0, 0, 10, 10}));
    EXPECT_EQ(outline.rgb(10, 10), (gui::Rgb{255, 0, 0}));

    const soft::Image inside = drawnOnPaper(16, 16, [](PaintContext& context) {
        context.setFillColour(kBlue);
        context.fillRect({0, 0, 10, 10});
    });
    const Ink fill = inkOf(inside, kPaper);
    EXPECT_EQ(fill.count, 81) << "9 x 9 inside the outline";
    EXPECT_EQ(fill.box, (gui::Box{1, 1, 9, 9}));
    EXPECT_EQ(inside.rgb(1, 1), (gui::Rgb{0, 0, 255}));
}

TEST_F(PaintContextTest, LinesLeaveOutTheirEndPointInTheFrameColour) {
    Canvas canvas(12, 4, kPaper);
    PaintContext context(nullptr, canvas.surface(), nullptr);
    context.setFrameColour(kGreen);
    context.moveTo({2, 1});
    context.lineTo({8, 1});
    context.lineTo({8, 3});
    EXPECT_EQ(canvas.art(), "............\n"
                            "..#######...\n"
                            "........#...\n"
                            "............");
    EXPECT_EQ(canvas.at(2, 1), (gui::Rgb{0, 255, 0}));
}

// The same figure drawn through the context and straight through the contract.
template <typename Draw, typename Expect>
void expectSamePixels(Draw drawThroughContext, Expect drawDirectly) {
    const soft::Image viaContext = drawnOnPaper(40, 30, drawThroughContext);
    Canvas direct(40, 30, kPaper);
    drawDirectly(direct);
    EXPECT_EQ(viaContext, direct.image());
    EXPECT_GT(inkOf(direct.image(), kPaper).count, 0) << "the figure drew something";
}

TEST_F(PaintContextTest, EllipsesAreDrawnOnePixelDownAndRight) {
    expectSamePixels(
        [](PaintContext& context) {
            context.setFillColour(kCyan);
            context.fillEllipse({4, 3, 30, 20});
        },
        [](Canvas& canvas) {
            canvas.useBrush({0, 255, 255});
            gui::fillEllipse(canvas.surface(), {5, 4, 31, 21});
        });
}

TEST_F(PaintContextTest, PolygonsOfAnySizeAreFilledAndShortOnesNeedNoAllocation) {
    for (const std::int32_t count : {3, 30, 31, 64}) {
        SCOPED_TRACE(count);
        std::vector<Point> points;
        std::vector<gui::Pos> converted;
        for (std::int32_t i = 0; i < count; ++i) {
            // A zigzag fan: every point counts.
            const Point point{2 + (i * 35) / count, (i % 2 == 0) ? 3 : 25};
            points.push_back(point);
            converted.push_back({point.h, point.v});
        }
        // What the backend allocates itself is the same on both sides.
        std::size_t allocations = 0;
        std::size_t backendAllocations = 0;
        expectSamePixels(
            [&](PaintContext& context) {
                context.setFillColour(kMagenta);
                AllocationScope scope;
                context.fillPolygon(points.data(), count);
                allocations = scope.count();
            },
            [&](Canvas& canvas) {
                canvas.useBrush({255, 0, 255});
                AllocationScope scope;
                gui::fillPolygon(canvas.surface(), converted.data(), count);
                backendAllocations = scope.count();
            });
        EXPECT_EQ(allocations - backendAllocations, count <= 30 ? 0u : 1u);
    }
}

TEST_F(PaintContextTest, TextIsAlignedLikeTheContractWithTheLeftEdgeMovedInByOne) {
    const Rect rect{3, 4, 37, 26};
    const struct {
        std::int32_t alignment;
        gui::TextAlign align;
        std::int32_t leftInset;
    } cases[] = {{textAlign::kLeft, gui::TextAlign::left, 1},
                 {textAlign::kCentre, gui::TextAlign::centre, 0},
                 {textAlign::kRight, gui::TextAlign::right, 0},
                 {7, gui::TextAlign::left, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        expectSamePixels(
            [&](PaintContext& context) {
                context.setFont(3);
                context.setFontColour(kBlack);
                context.drawText("Hi", rect, 0, c.alignment);
            },
            [&](Canvas& canvas) {
                gui::Font font = gui::createFont(chooseFont(3, 0, 0).wanted);
                gui::Font previous = gui::selectFont(canvas.surface(), font);
                gui::setTextColour(canvas.surface(), {0, 0, 0});
                gui::drawText(canvas.surface(), "Hi",
                              {rect.left + c.leftInset, rect.top, rect.right, rect.bottom},
                              c.align);
                gui::deleteFont(gui::selectFont(canvas.surface(), previous));
            });
    }
}

TEST_F(PaintContextTest, OnlyTheLow16BitsOfTheFlagMakeTextOpaque) {
    for (const std::int32_t flag : {0, 1, 0x10000, 0x10001}) {
        SCOPED_TRACE(flag);
        const bool opaque = (flag & 0xFFFF) != 0;
        expectSamePixels(
            [&](PaintContext& context) {
                context.setFillColour(kYellow);
                context.setFontColour(kBlue);
                context.drawText("Mn", {2, 2, 38, 28}, flag, textAlign::kCentre);
                context.drawText(nullptr, {0, 0, 40, 30}, 1); // nothing
            },
            [&](Canvas& canvas) {
                gui::setTextColour(canvas.surface(), {0, 0, 255});
                gui::setBackgroundColour(canvas.surface(), {255, 255, 0});
                gui::setOpaqueText(canvas.surface(), opaque);
                gui::drawText(canvas.surface(), "Mn", {2, 2, 38, 28}, gui::TextAlign::centre);
            });
    }
}

TEST_F(PaintContextTest, FontsAreChosenByIdAndSize) {
    Canvas canvas(8, 8);
    PaintContext context(nullptr, canvas.surface(), nullptr);
    const auto widthWith = [&](std::int32_t id, std::int32_t size, std::int32_t style) {
        context.setFont(id, size, style);
        return context.textWidth("Quorvel Widgets");
    };
    const std::int32_t boldTwelve = widthWith(3, 12, fontStyle::kBold);
    const std::int32_t plainTwelve = widthWith(3, 12, 0);
    EXPECT_NE(boldTwelve, plainTwelve);
    EXPECT_EQ(widthWith(9, 0, 0), boldTwelve) << "id 9 is font 0: Arial 12 bold";
    EXPECT_EQ(context.fontId(), 0);
    EXPECT_EQ(context.fontSize(), 12);
    EXPECT_EQ(widthWith(3, 0, 0), plainTwelve) << "id 3, size 0: Arial 12 normal";
    EXPECT_EQ(context.fontSize(), 12);
    EXPECT_GT(widthWith(1, 0, 0), plainTwelve) << "font 1 is 18 pixels";
    EXPECT_EQ(context.textWidth(nullptr), 0);
}

TEST_F(PaintContextTest, ButtonsFollowTheSwapStoredWhenTheWindowClassWasRegistered) {
    using gui::Key;
    const struct {
        bool swapped;
        std::vector<Key> held;
        std::int32_t buttons;
    } cases[] = {
        {false, {Key::leftButton, Key::control}, 17},
        {true, {Key::leftButton, Key::control}, 20},
        {true, {Key::rightButton}, buttons::kLeft},
        {false, {Key::middleButton, Key::shift, Key::alt}, 2 | 8 | 32},
        {false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        soft::reset();
        soft::setButtonsSwapped(c.swapped);
        WindowFrame frame({0, 0, 10, 10}, hostWindow(), nullptr);
        soft::setButtonsSwapped(!c.swapped); // read at registration, not now
        for (Key key : c.held)
            soft::setKeyDown(key, true);
        const PaintContext context(&frame, nullptr, frame.window());
        EXPECT_EQ(context.getButtons(), c.buttons);
    }
}

TEST_F(PaintContextTest, TheCursorIsMeasuredFromTheWindowsScreenOrigin) {
    WindowFrame frame({0, 0, 10, 10}, hostWindow(), nullptr);
    soft::setWindowScreenOrigin(frame.window(), {100, 50});
    soft::setCursorPosition({130, 45});
    Point point;
    PaintContext(&frame, nullptr, frame.window()).getCursorPoint(point);
    EXPECT_EQ(point, (Point{30, -5}));
    PaintContext(nullptr, nullptr, nullptr).getCursorPoint(point);
    EXPECT_EQ(point, (Point{130, 45})) << "without window: the screen position";
}

TEST_F(PaintContextTest, AnObjectThatCannotBeMadeLeavesTheOldOneSelected) {
    using soft::Creation;
    const struct {
        Creation failing;
        gui::Rgb line;
        gui::Rgb fill;
    } cases[] = {
        {Creation::pen, {255, 255, 255}, {255, 0, 0}}, // the construction's white pen stays
        {Creation::brush, {255, 0, 0}, {0, 0, 0}},     // the construction's black brush stays
    };
    for (const auto& c : cases) {
        Canvas canvas(12, 12, {9, 9, 9});
        {
            PaintContext context(nullptr, canvas.surface(), nullptr);
            soft::failNext(c.failing);
            context.setFrameColour(kRed);
            context.setFillColour(kRed);
            EXPECT_EQ(context.frameColour(), kRed) << "the colour is stored all the same";
            EXPECT_EQ(context.fillColour(), kRed);
            context.moveTo({0, 0});
            context.lineTo({10, 0});
            context.fillRect({0, 2, 10, 10});
        }
        EXPECT_EQ(canvas.at(5, 0), c.line);
        EXPECT_EQ(canvas.at(5, 5), c.fill);
    }

    Canvas canvas(8, 8);
    PaintContext context(nullptr, canvas.surface(), nullptr);
    context.setFont(1);
    const std::int32_t large = context.textWidth("Quorvel");
    soft::failNext(Creation::font);
    context.setFont(6);
    EXPECT_EQ(context.textWidth("Quorvel"), large) << "font 1 stays selected";
}

TEST_F(PaintContextTest, AContextPutsBackWhatItFoundAndDeletesWhatItMade) {
    Canvas canvas(8, 8);
    const gui::Pen pen = gui::currentPen(canvas.surface());
    const gui::Brush brush = gui::currentBrush(canvas.surface());
    const gui::Font font = gui::currentFont(canvas.surface());
    const soft::LiveObjects before = soft::liveObjects();
    {
        PaintContext context(nullptr, canvas.surface(), nullptr);
        for (Colour colour : {kRed, kGreen, kBlue}) {
            context.setFrameColour(colour);
            context.setFillColour(colour);
            context.setFont(2);
        }
    }
    EXPECT_EQ(soft::liveObjects(), before);
    EXPECT_EQ(gui::currentPen(canvas.surface()), pen);
    EXPECT_EQ(gui::currentBrush(canvas.surface()), brush);
    EXPECT_EQ(gui::currentFont(canvas.surface()), font);
}

} // namespace
} // namespace quorvel::testing
