#include "controls/BarSlider.h"
#include "controls/BarGeometry.h"
#include "controls/CentredBarSlider.h"
#include "controls/RemainderBarSlider.h"
#include "tests/controls/BarPixels.h"
#include "tests/controls/ControlTesting.h"

#include <functional>
#include <optional>

namespace quorvel::testing {
namespace {

using namespace soft;

using Geometry =
    std::function<std::optional<Rect>(std::int32_t, std::int32_t, std::int32_t, float)>;

TEST(BarGeometryTest, BarsGrowFromTheirOriginOrFromTheMiddle) {
    const Geometry plain = barRect, centred = centredBarRect, remainder = remainderBarRect;
    const struct {
        const char* name;
        const Geometry& geometry;
        std::int32_t style, width, height;
        float value;
        std::optional<Rect> bar;
    } cases[] = {
        {"left 0.5", plain, 9, 102, 20, 0.5f, Rect{1, 1, 50, 18}},
        {"left 0", plain, 9, 102, 20, 0.0f, Rect{1, 1, 2, 18}}, // fills nothing
        {"left 1", plain, 9, 102, 20, 1.0f, Rect{1, 1, 100, 18}},
        {"right 0.25", plain, 17, 102, 20, 0.25f, Rect{76, 1, 100, 18}},
        {"right 0", plain, 17, 102, 20, 0.0f, Rect{101, 1, 102, 18}},
        {"right 1", plain, 17, 102, 20, 1.0f, Rect{1, 1, 100, 18}},
        {"bottom 0.25", plain, 66, 20, 52, 0.25f, Rect{1, 38, 18, 50}},
        {"bottom 0", plain, 66, 20, 52, 0.0f, Rect{1, 51, 18, 52}},
        {"top 0.5", plain, 34, 20, 52, 0.5f, Rect{1, 1, 18, 25}},
        {"top 0", plain, 34, 20, 52, 0.0f, Rect{1, 1, 18, 2}},
        {"no origin", plain, 1, 102, 20, 0.5f, std::nullopt},
        {"centred 0.75", centred, 9, 102, 20, 0.75f, Rect{50, 1, 75, 18}},
        {"centred 0.25", centred, 9, 102, 20, 0.25f, Rect{26, 1, 50, 18}},
        {"centred 0.5", centred, 9, 102, 20, 0.5f, std::nullopt},
        {"centred 0.51", centred, 9, 102, 20, 0.51f, Rect{50, 1, 51, 18}}, // 0.51f < 0.51
        {"centred 0.49", centred, 9, 102, 20, 0.49f, Rect{50, 1, 51, 18}}, // 0.49f > 0.49
        {"centred up 0.75", centred, 66, 20, 52, 0.75f, Rect{1, 13, 18, 25}},
        {"centred down 0.25", centred, 66, 20, 52, 0.25f, Rect{1, 25, 18, 37}},
        {"centred vertical 0.5", centred, 66, 20, 52, 0.5f, std::nullopt},
        {"remainder 0.3", remainder, 17, 102, 20, 0.3f, Rect{31, 1, 100, 18}},
        {"remainder 0", remainder, 17, 102, 20, 0.0f, Rect{1, 1, 100, 18}},
        {"remainder 1", remainder, 17, 102, 20, 1.0f, Rect{101, 1, 102, 18}},
        {"remainder as left", remainder, 9, 102, 20, 0.5f, Rect{1, 1, 50, 18}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.geometry(c.style, c.width, c.height, c.value), c.bar) << c.name;
}

constexpr std::int32_t kTag = 5;
constexpr Colour kBackground{127, 127, 127, 0};
constexpr Colour kBar{255, 0, 0, 0};
// 104 wide: the pointer's fraction is (x - 32) / 100.
constexpr Rect kBarArea{30, 60, 134, 80};

class BarSliderTest : public ControlTest {
protected:
    template <typename Slider> Slider* place(Slider* slider, float value) {
        add(slider);
        slider->setValue(value);
        slider->setDirty(false);
        return slider;
    }
    BarSlider* addBar(float value, std::int32_t style = 9, const Rect& area = kBarArea) {
        return place(new BarSlider(area, &listener, kTag, style, kBackground, kBar), value);
    }
    ::testing::AssertionResult drawnAsItsBar(const BarSlider& slider) {
        return drawnAsBar(pixels(), slider, slider.bar());
    }
    void paintAll() { deliverPaint(frame->window(), {0, 0, 400, 300}); }
};

TEST_F(BarSliderTest, EachKindDrawsItsBarInsideTheFramedBox) {
    BarSlider* sliders[] = {
        addBar(0.5f, 9, {10, 10, 112, 30}),
        addBar(0.25f, 66, {150, 10, 170, 62}),
        place(new CentredBarSlider({10, 100, 112, 120}, &listener, 1, 1, kBackground, kBar), 0.25f),
        place(new CentredBarSlider({200, 10, 220, 62}, &listener, 2, 2, kBackground, kBar), 0.75f),
        place(new RemainderBarSlider({10, 150, 112, 170}, &listener, 3, kBackground, kBar), 0.3f),
    };
    sliders[4]->setColours(kYellow, kBlue, kCyan);
    paintAll();
    for (BarSlider* slider : sliders) {
        ASSERT_TRUE(slider->bar().has_value());
        EXPECT_TRUE(drawnAsItsBar(*slider)) << slider->getTag();
        EXPECT_FALSE(slider->isDirty());
    }
    EXPECT_EQ(sliders[0]->bar(), (Rect{1, 1, 50, 18}));
    EXPECT_EQ(sliders[3]->bar(), (Rect{1, 13, 18, 25})) << "kind 2 grows up above 0.5";
    EXPECT_EQ(pixels().rgb(112, 20), kWindowBackground) << "nothing right of the control";
    // Moving the value and redrawing at idle moves the bar.
    sliders[0]->setValue(1.0f);
    frame->idle();
    EXPECT_TRUE(drawnAsItsBar(*sliders[0]));
}

TEST_F(BarSliderTest, ThePointerSetsTheValueTwoPixelsInsideEachEnd) {
    BarSlider* slider = addBar(0.9f);
    play({press(32, 70), move(82, 70), move(132, 70), move(200, 70), move(0, 70), release()});
    EXPECT_TRUE(oneDrag(kTag, 4));
    EXPECT_EQ(changes(), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f}));
    EXPECT_TRUE(log[1].withContext);
    EXPECT_EQ(frame->focusWidget(), slider);
}

TEST_F(BarSliderTest, OnlyABottomOriginTurnsTheRemaindersPointerRound) {
    const struct {
        const char* name;
        BarSlider* slider;
        Point from, to;
        float atFrom, atTo;
    } cases[] = {
        {"origin right", addBar(0.5f, 17, {30, 10, 134, 30}), {32, 20}, {132, 20}, 1.0f, 0.0f},
        {"remainder",
         place(new RemainderBarSlider({30, 40, 134, 60}, &listener, kTag, kBackground, kBar), 0.5f),
         {32, 50},
         {132, 50},
         0.0f,
         1.0f},
        {"bottom", addBar(0.5f, 66, {200, 10, 220, 114}), {210, 12}, {210, 112}, 1.0f, 0.0f},
        {"top", addBar(0.5f, 34, {250, 10, 270, 114}), {260, 12}, {260, 112}, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        log.clear();
        play({press(c.from.h, c.from.v), move(c.to.h, c.to.v), release()});
        EXPECT_EQ(changes(), (std::vector<float>{c.atFrom, c.atTo})) << c.name;
    }
}

TEST_F(BarSliderTest, RightClickOrControlClickRestoresTheDefaultWithoutAnEdit) {
    BarSlider* slider = addBar(0.9f);
    slider->setDefaultValue(0.25f);
    play({press(100, 70, gui::Key::rightButton), release(gui::Key::rightButton)});
    EXPECT_EQ(slider->getValue(), 0.25f);
    EXPECT_EQ(sequence(), std::vector<std::string>{"change 5"});
    slider->setDirty(false);
    log.clear();
    play({press(100, 70, gui::Key::rightButton), release(gui::Key::rightButton)});
    setKeyDown(gui::Key::control, true);
    play({press(100, 70), release()});
    EXPECT_TRUE(log.empty()) << "already at the default";
    slider->setValue(0.6f);
    slider->setDirty(false);
    play({press(100, 70), release()});
    EXPECT_EQ(sequence(), std::vector<std::string>{"change 5"});
    EXPECT_EQ(slider->getValue(), 0.25f);
}

TEST_F(BarSliderTest, ShiftMovesTenTimesSlowerFromWhereItWasHeld) {
    addBar(0.9f); // the press takes it to 0.2
    play({press(52, 70), shift(), move(102, 70), release()});
    const std::vector<float> shifted = changes();
    setKeyDown(gui::Key::shift, false);
    log.clear();
    play({press(52, 70), move(102, 70), release()});
    const std::vector<float> plain = changes();
    ASSERT_EQ(shifted.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FLOAT_EQ(shifted[0], 0.2f);
    EXPECT_FLOAT_EQ(shifted[1], 0.25f);
    EXPECT_FLOAT_EQ(plain[1], 0.7f);
}

TEST_F(BarSliderTest, ArrowKeysStepATenthAndAHundredthWithShift) {
    BarSlider* slider = addBar(0.5f);
    const struct {
        std::uint8_t key, modifiers;
        float to;
    } cases[] = {{13, 0, 0.6f}, {11, 0, 0.4f}, {12, 1, 0.51f}, {14, 1, 0.49f}};
    for (const auto& c : cases) {
        slider->setValue(0.5f);
        KeyRecord key{0, c.key, c.modifiers};
        EXPECT_EQ(slider->keyDown(key), 1);
        EXPECT_FLOAT_EQ(slider->getValue(), c.to) << int(c.key);
    }
}

TEST_F(BarSliderTest, AControlTooNarrowToMeasureKeepsItsValue) {
    BarSlider* slider = addBar(0.3f, 9, {30, 60, 34, 80}); // width - 4 is 0
    BarSlider* flat = addBar(0.3f, 66, {100, 60, 120, 64});
    play({press(33, 70), move(30, 70), release()});
    play({press(110, 62), release()});
    EXPECT_EQ(slider->getValue(), 0.3f);
    EXPECT_EQ(flat->getValue(), 0.3f);
    EXPECT_EQ(changes(), std::vector<float>{}) << "no NaN, and no change, reaches the listener";
}

TEST_F(BarSliderTest, SetupMakesTheControlAnewInPlace) {
    RemainderBarSlider* slider =
        place(new RemainderBarSlider({10, 10, 60, 20}, nullptr, 1, kBackground, kBar), 0.3f);
    slider->setColours(kBlue, kBlue, kBlue);
    slider->setupRemainder(kBarArea, &listener, kTag, kBackground, kBar);
    EXPECT_EQ(slider->size(), kBarArea);
    EXPECT_EQ(slider->getTag(), kTag);
    EXPECT_EQ(slider->getFrameColour(), kBlack);
    EXPECT_EQ(slider->bar(), (Rect{31, 1, 102, 18}));
    paintAll();
    EXPECT_TRUE(drawnAsItsBar(*slider)) << "the offscreen follows the new size";
    play({press(82, 70), release()});
    EXPECT_EQ(changes(), std::vector<float>{0.5f}) << "and the listener is the new one";
    slider->setup(kBarArea, &listener, kTag, 66, kBackground, kBar);
    EXPECT_EQ(slider->getStyle(), 66);
}

} // namespace
} // namespace quorvel::testing
