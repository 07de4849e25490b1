/*
 * Tests the value display control in two ways: checks of its text and dirty flag on bare
 * instances, and pixel checks on displays that are added to the fixture's frame and painted. The
 * text test runs a table of formatters. The look test calls each setter once with the initial look
 * and once with another. In the pixel tests, addDisplay gives every display the same box, fill,
 * outline and value 0.5, so each test can state the colour expected at each point as a function of
 * where the point lies. drawnAs compares those colours and lets white text through inside the box,
 * and textInk measures where one colour landed, which is how centring and the shadow offset are
 * checked.
 */
#include "controls/ValueDisplay.h"
#include "tests/controls/ControlTesting.h"

#include <cstring>
#include <functional>
#include <string>

namespace quorvel::testing {
namespace {

using namespace soft;

// The pixel helpers treat all four of these coordinates as drawn, so the outline is expected on
// the right and bottom values themselves and not one pixel short of them.
constexpr Rect kBox{20, 30, 80, 50};
// Both colours differ from white and from each other, so each pixel shows whether it came from the
// fill, the outline or the text.
constexpr Colour kBack{0, 0, 200, 0};
constexpr Colour kFrame{0, 160, 0, 0};

// For 0.25 this gives "25"; the int cast truncates toward zero rather than rounding.
void hundredths(float value, char* text, std::size_t capacity) {
    std::snprintf(text, capacity, "%d", static_cast<int>(value * 100.0f));
}
// The data pointer is read as a C string unit, so 0.25 with "dB" gives "0.2 dB".
void withUnit(float value, char* text, std::size_t capacity, void* unit) {
    std::snprintf(text, capacity, "%.1f %s", static_cast<double>(value),
                  static_cast<const char*>(unit));
}
// Fills every place it is given and leaves no terminating zero.
void runaway(float, char* text, std::size_t capacity) {
    // The case using this formatter expects exactly 255 characters back, so the display has to end
    // the text itself.
    std::memset(text, 'x', capacity);
}

// With no formatter the value gets two places, rounded: -12.345 gives "-12.35". When a data
// formatter is also set it wins, so hundredths plus withUnit gives "0.2 dB" and not "25".
TEST(ValueDisplayTextTest, TheValueIsFormattedByTheFormatterWithDataOrThePlainOneOrAsTwoPlaces) {
    // The display gets a pointer to this buffer, so it stays alive across every case in the loop.
    char unit[] = "dB";
    const struct {
        float value;
        ValueFormatter plain;
        ValueFormatterWithData withData;
        std::string text;
    } cases[] = {
        {0.5f, nullptr, nullptr, "0.50"},        {1.0f, nullptr, nullptr, "1.00"},
        {-12.345f, nullptr, nullptr, "-12.35"},  {0.25f, hundredths, nullptr, "25"},
        {0.25f, hundredths, withUnit, "0.2 dB"}, {0.25f, runaway, nullptr, std::string(255, 'x')},
    };
    for (const auto& c : cases) {
        ValueDisplay display(kBox, nullptr, 0);
        display.setValue(c.value);
        // Set on every case, including to null, so the cases without a plain formatter show the
        // two-place fallback.
        display.setValueFormatter(c.plain);
        if (c.withData != nullptr) display.setValueFormatterWithData(c.withData, unit);
        EXPECT_EQ(std::string(display.valueText().data()), c.text) << c.value;
    }
}

// Each setter with 0 repeats the look the display starts with and must not mark it dirty; with 1
// it changes the look and must.
TEST(ValueDisplayLookTest, ALookSetterMarksTheDisplayDirtyOnlyWhenTheLookChanges) {
    using Setter = std::function<void(ValueDisplay&, int)>;
    const struct {
        const char* name;
        Setter set; // with 0 the initial look, with 1 another
    } cases[] = {
        {"font", [](ValueDisplay& d, int v) { d.setFont(v != 0 ? 5 : 3); }},
        {"font colour", [](ValueDisplay& d, int v) { d.setFontColour(v != 0 ? kRed : kWhite); }},
        {"background",
         [](ValueDisplay& d, int v) { d.setBackgroundColour(v != 0 ? kBack : kBlack); }},
        {"frame", [](ValueDisplay& d, int v) { d.setFrameColour(v != 0 ? kFrame : kBlack); }},
        {"shadow", [](ValueDisplay& d, int v) { d.setShadowColour(v != 0 ? kBlue : kRed); }},
        {"alignment", [](ValueDisplay& d, int v) { d.setHorizontalAlignment(v != 0 ? 2 : 1); }},
        {"style", [](ValueDisplay& d, int v) { d.setStyle(v != 0 ? 4 : 0); }},
        {"text style", [](ValueDisplay& d, int v) { d.setTextStyle(v != 0 ? 1 : 0); }},
    };
    for (const auto& c : cases) {
        ValueDisplay display(kBox, nullptr, 0);
        // Cleared first, so that only the setter's effect on the flag is observed.
        display.setDirty(false);
        c.set(display, 0);
        EXPECT_FALSE(display.isDirty()) << c.name;
        c.set(display, 1);
        EXPECT_TRUE(display.isDirty()) << c.name;
    }

    // The reserved byte is stored but never drawn: no redraw for it.
    ValueDisplay display(kBox, nullptr, 0);
    display.setDirty(false);
    // Only the reserved byte differs from the initial white font colour.
    display.setFontColour({255, 255, 255, 9});
    EXPECT_FALSE(display.isDirty());
    EXPECT_EQ(display.getFontColour().reserved, 9);
    // A new formatter and a change of text transparency also leave the flag clear.
    display.setValueFormatter(hundredths);
    display.setTextTransparency(false);
    EXPECT_FALSE(display.isDirty());
}

class ValueDisplayTest : public ControlTest {
protected:
    // Every display shares one geometry and one set of colours, so each pixel test only varies the
    // style.
    ValueDisplay* addDisplay(std::int32_t style) {
        auto* display = add(new ValueDisplay(kBox, nullptr, style));
        display->setBackgroundColour(kBack);
        display->setFrameColour(kFrame);
        display->setValue(0.5f);
        return display;
    }
    // Covers the whole 400 by 300 window, including the box and the ring around it.
    void paintAll() { deliverPaint(frame->window(), {0, 0, 400, 300}); }
    // Every pixel of the box and one around it against the colour expected there; text pixels
    // (the font colour) are allowed inside.
    ::testing::AssertionResult drawnAs(const std::function<Colour(Point)>& expected) const {
        // Starts one pixel outside each edge, so a fill or outline that spills past the box is
        // caught as well as a missing one.
        for (std::int32_t y = kBox.top - 1; y <= kBox.bottom + 1; ++y) {
            for (std::int32_t x = kBox.left - 1; x <= kBox.right + 1; ++x) {
                const gui::Rgb seen = pixels().rgb(x, y);
                const bool inside =
                    x > kBox.left && x < kBox.right && y > kBox.top && y < kBox.bottom;
                // White is accepted only strictly inside the edges; white on the outline or
                // outside still fails.
                if (inside && seen == toRgb(kWhite)) continue;
                if (seen != toRgb(expected({x, y})))
                    return ::testing::AssertionFailure() << "at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // inside leaves out the edges and onBox includes them, so a point that is on the box but not
    // inside it lies on the outline.
    static bool inside(Point p) {
        return p.h > kBox.left && p.h < kBox.right && p.v > kBox.top && p.v < kBox.bottom;
    }
    static bool onBox(Point p) {
        return p.h >= kBox.left && p.h <= kBox.right && p.v >= kBox.top && p.v <= kBox.bottom;
    }
    // The window background with a zero reserved byte, so that toRgb can compare it with a drawn
    // pixel.
    static Colour window() {
        return {kWindowBackground.red, kWindowBackground.green, kWindowBackground.blue, 0};
    }
    // Searches the box plus one column to the right and one row below, where a shadow shifted down
    // and right can land. The box starts inverted, so the first hit sets all four sides: one pixel
    // at (30,40) gives {30,40,30,40}. When nothing matches, the count is 0 and the box stays
    // inverted.
    Ink textInk(Colour colour) const {
        Ink ink{0, {400, 300, -1, -1}};
        for (std::int32_t y = kBox.top; y <= kBox.bottom + 1; ++y)
            for (std::int32_t x = kBox.left; x <= kBox.right + 1; ++x)
                if (pixels().rgb(x, y) == toRgb(colour)) {
                    ++ink.count;
                    ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                               std::max(ink.box.right, x), std::max(ink.box.bottom, y)};
                }
        return ink;
    }
};

// Style 0 fills the inside, outlines all four edges and centres the text. The widget is clean
// after its paint.
TEST_F(ValueDisplayTest, APlainBoxIsFilledAndOutlinedWithTheTextInside) {
    addDisplay(0);
    paintAll();
    EXPECT_TRUE(drawnAs([](Point p) { return inside(p) ? kBack : onBox(p) ? kFrame : window(); }));
    const Ink text = textInk(kWhite);
    EXPECT_GT(text.count, 10);
    // Centred by default.
    EXPECT_NEAR((text.box.left + text.box.right) / 2, (kBox.left + kBox.right) / 2, 2);
    EXPECT_FALSE(frame->widgetAt(0)->isDirty());
}

// In the plain style the top and left edges take the fill colour and the bottom and right edges
// take the outline colour; the swapped style reverses this.
TEST_F(ValueDisplayTest, TwoColourFramesReplaceTheOutline) {
    for (const std::int32_t style :
         {displayStyle::kTwoColourFrame, displayStyle::kTwoColourFrameSwapped}) {
        // Emptied each round, so that only the current style's display is painted.
        frame->removeAllWidgets(true);
        addDisplay(style);
        paintAll();
        const bool plain = style == displayStyle::kTwoColourFrame;
        const Colour topLeft = plain ? kBack : kFrame;
        const Colour bottomRight = plain ? kFrame : kBack;
        EXPECT_TRUE(drawnAs([&](Point p) {
            if (inside(p)) return kBack;
            if (!onBox(p)) return window();
            // Because the top and left tests come first, the top-right and bottom-left corners
            // take the top-left colour.
            if (p.v == kBox.top || p.h == kBox.left) return topLeft;
            return bottomRight;
        })) << style;
    }
}

// A transparent display draws neither fill nor outline, so every pixel except the text is the
// window colour.
TEST_F(ValueDisplayTest, ATransparentDisplayDrawsOnlyItsText) {
    addDisplay(0)->setTransparent(true);
    paintAll();
    EXPECT_TRUE(drawnAs([](Point) { return window(); }));
    EXPECT_GT(textInk(kWhite).count, 10);
}

// The box is still filled and outlined when the text is left out.
TEST_F(ValueDisplayTest, NoTextStyleDrawsTheBoxOnly) {
    addDisplay(displayStyle::kNoText);
    paintAll();
    EXPECT_EQ(textInk(kWhite).count, 0);
    EXPECT_TRUE(drawnAs([](Point p) { return inside(p) ? kBack : onBox(p) ? kFrame : window(); }));
}

// Built without addDisplay, so no colours are set. A display of this style starts clean, stays
// clean after a new value and a paint, and draws nothing.
TEST_F(ValueDisplayTest, NoDrawStyleDrawsNothingAndStartsClean) {
    ValueDisplay* display = add(new ValueDisplay(kBox, nullptr, displayStyle::kNoDraw));
    EXPECT_FALSE(display->isDirty());
    display->setValue(0.7f);
    paintAll();
    EXPECT_FALSE(display->isDirty());
    EXPECT_TRUE(drawnAs([](Point) { return window(); }));
}

// Left alignment lets the text's left edge be measured. The shadow uses the initial shadow colour,
// red, so its ink can be told apart from the white text.
TEST_F(ValueDisplayTest, ShadowTextIsDrawnFirstOnePixelRightAndDown) {
    addDisplay(displayStyle::kShadowText)->setHorizontalAlignment(0);
    paintAll();
    const Ink text = textInk(kWhite);
    const Ink shadow = textInk(kRed);
    ASSERT_GT(shadow.count, 0);
    EXPECT_EQ(shadow.box.right, text.box.right + 1);
    EXPECT_EQ(shadow.box.bottom, text.box.bottom + 1);
    // Left alignment starts a pixel inside the box.
    EXPECT_LE(text.box.left, kBox.left + 3);
    EXPECT_GT(text.box.left, kBox.left);
}

} // namespace
} // namespace quorvel::testing
