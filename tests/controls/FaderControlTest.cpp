#include "controls/FaderControl.h"
#include "tests/controls/ControlTesting.h"
#include "widgets/Picture.h"

namespace quorvel::testing {
namespace {

using namespace soft;
using faderStyle::kBottom;
using faderStyle::kHorizontal;
using faderStyle::kLeft;
using faderStyle::kRight;
using faderStyle::kVertical;

constexpr std::int32_t kHandlePicture = 140; // 20 x 10, red with a white first column
constexpr std::int32_t kTrackPicture = 141;  // 160 x 16, 10 columns green, then blue
constexpr std::int32_t kTag = 3;
// 120 x 16 at (20, 40); the handle travels 100 pixels from the left edge.
constexpr Rect kFaderRect{20, 40, 140, 56};

class FaderControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        handle = new Picture(kHandlePicture);
        track = new Picture(kTrackPicture);
    }
    void TearDown() override {
        ControlTest::TearDown();
        handle->release();
        track->release();
    }
    FaderControl* addFader(float value, std::int32_t style = kHorizontal | kLeft) {
        auto* fader = add(new FaderControl(kFaderRect, &listener, kTag, kFaderRect.left,
                                           kFaderRect.left + 100, handle, track, {0, 0}, style));
        fader->setValue(value);
        fader->setDirty(false);
        return fader;
    }
    std::int32_t pressKey(std::uint8_t virtualKey, std::uint8_t modifiers = 0) {
        KeyRecord key{0, virtualKey, modifiers};
        return frame->keyDown(key);
    }

    Picture* handle = nullptr;
    Picture* track = nullptr;
};

TEST_F(FaderControlTest, TheHandleRectangleFollowsTheValueAndTheOrigin) {
    ASSERT_EQ(handle->width(), 20);
    const struct {
        std::int32_t style;
        float value;
        Rect rect;
    } cases[] = {
        {kHorizontal | kLeft, 0.0f, {0, 0, 20, 10}},
        {kHorizontal | kLeft, 0.5f, {50, 0, 70, 10}},
        {kHorizontal | kLeft, 0.51f, {50, 0, 70, 10}}, // 0.51f is just below 0.51
        {kHorizontal | kLeft, 1.0f, {100, 0, 120, 10}},
        {kHorizontal | kLeft, 1.5f, {150, 0, 120, 10}}, // the right edge stops at the travel's end
        {kHorizontal | kLeft, -0.5f, {0, 0, 20, 10}},   // the left edge at its start
        {kHorizontal | kRight, 0.25f, {75, 0, 95, 10}},
        {kHorizontal, 0.25f, {75, 0, 95, 10}}, // no origin bit: as the right origin
    };
    for (const auto& c : cases) {
        FaderControl fader(kFaderRect, nullptr, 0, 20, 120, handle, nullptr, {}, c.style);
        fader.setValue(c.value);
        EXPECT_EQ(fader.handleRect(), c.rect) << c.style << " " << c.value;
    }
    // Vertical, zero at the bottom: the handle is 10 high and travels 100 from the top.
    FaderControl vertical({0, 0, 20, 120}, nullptr, 0, 0, 100, handle, nullptr, {}, 66);
    EXPECT_EQ(vertical.handleRect(), (Rect{0, 100, 20, 110}));
    vertical.setValue(0.75f);
    EXPECT_EQ(vertical.handleRect(), (Rect{0, 25, 20, 35}));
}

TEST_F(FaderControlTest, TheSecondConstructorTakesTheTravelFromALength) {
    FaderControl fader(kFaderRect, nullptr, 0, Point{5, 2}, 120, handle, nullptr, {}, kHorizontal);
    EXPECT_EQ(fader.getTravel(), 100);
    fader.setValue(1.0f); // 0 at the right: the handle sits at the start of its travel
    EXPECT_EQ(fader.handleRect(), (Rect{5, 2, 25, 12}));
    VerticalFader vertical({0, 0, 20, 120}, nullptr, 0, 0, 100, nullptr, nullptr, {}, 0);
    EXPECT_EQ(vertical.getStyle(), kVertical);
    HorizontalFader horizontal(kFaderRect, nullptr, 0, 20, 120, nullptr, nullptr, {}, kLeft);
    EXPECT_EQ(horizontal.getStyle(), kHorizontal | kLeft);
    EXPECT_EQ(horizontal.handleRect(), (Rect{0, 0, 1, 1})) << "no picture: a 1 x 1 handle";
}

TEST_F(FaderControlTest, AFreeClickHoldsTheHandleByItsMiddleAndTheDragIsBracketed) {
    FaderControl* fader = addFader(0.2f);
    // Grab base: left + 20 / 2 - 1, so a press 60 pixels in gives (60 - 9) / 100.
    play({press(80, 45), move(129, 45), move(200, 45), move(0, 45), release()});
    EXPECT_TRUE(oneDrag(kTag, 3));
    EXPECT_EQ(changes(), (std::vector<float>{0.51f, 1.0f, 0.0f}));
    EXPECT_TRUE(log[1].withContext);
    EXPECT_EQ(frame->focusWidget(), fader);
}

TEST_F(FaderControlTest, ShiftSlowsTheDragFromWhereItWasPressed) {
    addFader(0.2f);
    play({press(79, 45), shift(), move(129, 45), move(29, 45), shift(false), move(99, 45),
          release()});
    // 0.5 at the press; with shift the anchor stays at 0.5 for both moves (the pointer at 1.0,
    // then at 0.0); once shift is up the value is the pointer's again.
    const std::vector<float> seen = changes();
    const float expected[] = {0.5f, 0.55f, 0.45f, 0.0f, 0.7f};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
}

TEST_F(FaderControlTest, ControlClickResetsWithoutAnEditAndOnlyTellsAChange) {
    FaderControl* fader = addFader(0.9f);
    fader->setDefaultValue(0.3f);
    setKeyDown(gui::Key::control, true);
    play({press(80, 45), release()});
    EXPECT_EQ(fader->getValue(), 0.3f);
    EXPECT_EQ(sequence(), std::vector<std::string>{"change 3"}) << "no begin or end edit";
    fader->setDirty(false);
    log.clear();
    play({press(80, 45), release()});
    setKeyDown(gui::Key::control, false);
    EXPECT_TRUE(log.empty()) << "already at the default";
    play({press(80, 45, gui::Key::rightButton), release(gui::Key::rightButton)});
    EXPECT_TRUE(log.empty()) << "the right button does nothing on a fader";
}

TEST_F(FaderControlTest, WithoutFreeClickOnlyTheHandleStartsADragWhereItIsHeld) {
    FaderControl* fader = addFader(0.3f); // handle at 50 to 70 across 40 to 50 in the window
    fader->setFreeClick(false);
    play({press(100, 45), move(120, 45), release()}); // beside it, along the axis
    play({press(60, 53), move(120, 53), release()});  // below it, inside the control
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fader->getValue(), 0.3f);
    play({press(60, 45), move(80, 45), release()});
    // Held 10 pixels into the handle: the press keeps the value, the move adds 20 pixels.
    EXPECT_TRUE(oneDrag(kTag, 1));
    EXPECT_EQ(changes(), std::vector<float>{0.5f});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.5f);
}

TEST_F(FaderControlTest, ArrowKeysStepByTheIncrementAndATenthWithShift) {
    FaderControl* fader = addFader(0.5f);
    frame->setFocusWidget(fader);
    const struct {
        float from;
        std::uint8_t key;
        std::uint8_t modifiers;
        float to;
    } cases[] = {
        {0.5f, 13, 0, 0.6f},  {0.5f, 12, 0, 0.6f},  {0.5f, 11, 0, 0.4f},  {0.5f, 14, 0, 0.4f},
        {0.5f, 13, 1, 0.51f}, {0.5f, 14, 1, 0.49f}, {0.95f, 13, 0, 1.0f}, {0.05f, 11, 0, 0.0f},
    };
    for (const auto& c : cases) {
        log.clear();
        fader->setValue(c.from);
        fader->setDirty(false);
        EXPECT_EQ(pressKey(c.key, c.modifiers), 1);
        EXPECT_FLOAT_EQ(fader->getValue(), c.to) << c.from << " key " << int(c.key);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_FALSE(log[0].withContext);
    }
    log.clear();
    fader->setValue(1.0f);
    fader->setDirty(false);
    EXPECT_EQ(pressKey(13), 1);
    EXPECT_TRUE(log.empty()) << "at the top already";
    EXPECT_EQ(pressKey(10), -1) << "other keys are not handled";
}

TEST_F(FaderControlTest, AZeroTravelKeepsTheValue) {
    auto* fader = add(new FaderControl(kFaderRect, &listener, kTag, 20, 20, handle, nullptr, {},
                                       kHorizontal | kLeft));
    fader->setValue(0.4f);
    fader->setDirty(false);
    play({press(80, 45), move(21, 45), release()});
    EXPECT_EQ(fader->getValue(), 0.4f);
    EXPECT_EQ(sequence(), (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(FaderControlTest, WithoutListenerTheDragStillMovesTheValue) {
    auto* fader = add(new FaderControl(kFaderRect, nullptr, kTag, 20, 120, handle, nullptr, {},
                                       kHorizontal | kLeft));
    play({press(80, 45), release()});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.51f);
}

TEST_F(FaderControlTest, DrawsTheTrackFromItsOffsetAndTheHandleKeyed) {
    FaderControl* fader = addFader(0.51f);
    fader->setBackgroundOffset({}); // the picture offset is separate from the value widget's
    deliverPaint(frame->window(), {0, 0, 400, 300});
    const Image& image = pixels();
    const gui::Rgb green{0, 255, 0}, blue{0, 0, 255}, red{255, 0, 0};
    // Handle at 50 to 70 inside the control (0.51f is just below 0.51), whose left edge is 20.
    EXPECT_EQ(image.rgb(20, 45), green);
    EXPECT_EQ(image.rgb(29, 45), green);
    EXPECT_EQ(image.rgb(30, 45), blue);
    EXPECT_EQ(image.rgb(70, 45), blue) << "the handle's white column is left out";
    EXPECT_EQ(image.rgb(71, 40), red);
    EXPECT_EQ(image.rgb(89, 49), red);
    EXPECT_EQ(image.rgb(90, 45), blue);
    EXPECT_EQ(image.rgb(72, 50), blue) << "below the handle";
    EXPECT_EQ(image.rgb(139, 55), blue);
    EXPECT_EQ(image.rgb(140, 45), kWindowBackground);
    EXPECT_FALSE(fader->isDirty());
}

TEST_F(FaderControlTest, ThePictureOffsetShiftsTheTrack) {
    auto* fader = add(new FaderControl(kFaderRect, nullptr, kTag, 20, 120, nullptr, track, {5, 0},
                                       kHorizontal | kLeft));
    deliverPaint(frame->window(), {0, 0, 400, 300});
    EXPECT_EQ(pixels().rgb(24, 45), (gui::Rgb{0, 255, 0}));
    EXPECT_EQ(pixels().rgb(25, 45), (gui::Rgb{0, 0, 255}));
    EXPECT_FALSE(fader->isDirty());
}

} // namespace
} // namespace quorvel::testing
