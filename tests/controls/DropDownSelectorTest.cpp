/*
 * Checks a drop-down selector made by addSelector, which has three entries and tag 6. The pure
 * dropDownGeometry function splits the control into a text box and a square button that holds a
 * triangle, and the other tests check what is drawn pressed and unpressed, the owner-drawn popup
 * and the choice it reports, the text alignment that style bits select, and the no-draw style.
 * countIn and inkColumns read rendered pixels. A popup choice is queued with
 * soft::chooseMenuCommand before the click that shows the menu, and its panel pixels are then read
 * back through soft::lastShownMenu.
 */
#include "controls/DropDownSelector.h"
#include "controls/MenuColourScheme.h"
#include "tests/controls/ControlTesting.h"

#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

// Both colours end in 0, and the tests compare them with pixels only through toRgb.
constexpr Colour kBox{230, 225, 200, 0};
constexpr Colour kInk{40, 30, 90, 0};

// The pixels of an image inside box (right and bottom excluded) that have colour.
std::int32_t countIn(const soft::Image& image, const gui::Box& box, Colour colour) {
    // Right and bottom are excluded, so a box {l, t, r, b} covers (r − l) × (b − t) pixels.
    std::int32_t count = 0;
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            count += image.rgb(x, y) == toRgb(colour);
    return count;
}

// Leftmost and rightmost column of ink colour inside box.
std::pair<std::int32_t, std::int32_t> inkColumns(const soft::Image& image, const Rect& box) {
    // Starts inverted as (right, left − 1), so a box without ink gives an empty pair; the scan
    // skips the box's first row and column, where the outline lies.
    std::pair<std::int32_t, std::int32_t> columns{box.right, box.left - 1};
    for (std::int32_t y = box.top + 1; y < box.bottom; ++y)
        for (std::int32_t x = box.left + 1; x < box.right; ++x)
            if (image.rgb(x, y) == toRgb(kInk)) {
                columns.first = std::min(columns.first, x);
                columns.second = std::max(columns.second, x);
            }
    return columns;
}

class DropDownSelectorTest : public ControlTest {
protected:
    // By default this is the 100 × 20 control at (20, 30); the second entry is added as
    // "-GLocked", and the popup test measures it as "Locked".
    DropDownSelector* addSelector(const Rect& rect = {20, 30, 120, 50}, std::int32_t style = 0) {
        auto* selector = add(new DropDownSelector(rect, &listener, 6, kBox, kInk, style));
        for (const char* text : {"Major", "-GLocked", "Minor"})
            selector->addEntry(text);
        return selector;
    }
};

TEST_F(DropDownSelectorTest, GeometrySplitsABoxAndASquareButtonWithItsTriangle) {
    // In every case the button is a square as high as the control at its right end, and the text
    // box keeps the rest: 100 − 20 = 80 in the first.
    const struct {
        Rect size;
        Rect textBox;
        Rect button;
        std::array<Point, 3> triangle;
    } cases[] = {
        // A 100 x 20 control at the origin, then the same one moved.
        {{0, 0, 100, 20}, {0, 0, 80, 20}, {80, 0, 100, 20}, {{{86, 9}, {94, 9}, {90, 12}}}},
        {{20, 30, 120, 50},
         {20, 30, 100, 50},
         {100, 30, 120, 50},
         {{{106, 39}, {114, 39}, {110, 42}}}},
        // 15 high: 15 / 3 and 15 x 0.4 come out at 5 and 6 from the float factors.
        {{0, 0, 60, 15}, {0, 0, 45, 15}, {45, 0, 60, 15}, {{{50, 7}, {55, 7}, {52, 9}}}},
        // 3 high: 3 x 0.33333334 is just above 1.
        {{0, 0, 10, 3}, {0, 0, 7, 3}, {7, 0, 10, 3}, {{{8, 2}, {9, 2}, {8, 2}}}},
    };
    for (const auto& c : cases) {
        const DropDownGeometry parts = dropDownGeometry(c.size);
        EXPECT_EQ(parts.textBox, c.textBox) << c.size.right;
        EXPECT_EQ(parts.button, c.button) << c.size.right;
        EXPECT_EQ(parts.triangle, c.triangle) << c.size.right;
    }
}

TEST_F(DropDownSelectorTest, DrawsTheBoxTheButtonAndTheTriangleInItsColours) {
    DropDownSelector* selector = addSelector();
    frame->idle();
    const DropDownGeometry parts = dropDownGeometry(selector->size());
    // Outlines of both parts in black, edges included; fills inside them.
    for (const Rect& r : {parts.textBox, parts.button}) {
        // Right and bottom coordinates are drawn too, so the outlines of text box and button share
        // the column x 100, where one ends and the other begins.
        EXPECT_EQ(pixels().rgb(r.left, r.top), toRgb(kBlack));
        EXPECT_EQ(pixels().rgb(r.right, r.bottom), toRgb(kBlack));
        EXPECT_EQ(pixels().rgb(r.left + 1, r.top + 1), toRgb(kBox));
        EXPECT_EQ(pixels().rgb(r.right - 1, r.bottom - 1), toRgb(kBox));
    }
    // The triangle: its top edge row from the left corner, its tip above the bottom corner.
    const auto& t = parts.triangle;
    EXPECT_EQ(pixels().rgb(t[0].h, t[0].v), toRgb(kInk));
    EXPECT_EQ(pixels().rgb(t[0].h - 1, t[0].v), toRgb(kBox));
    EXPECT_EQ(pixels().rgb(t[1].h - 1, t[1].v), toRgb(kInk));
    EXPECT_EQ(pixels().rgb(t[1].h, t[1].v), toRgb(kBox)) << "right edges are left out";
    EXPECT_EQ(pixels().rgb(t[0].h + 1, t[0].v - 1), toRgb(kBox));
    EXPECT_EQ(pixels().rgb(t[2].h, t[2].v), toRgb(kBox)) << "the bottom corner is left out";
    const gui::Box buttonInside{parts.button.left + 1, parts.button.top + 1, parts.button.right,
                                parts.button.bottom};
    // Counting starts one pixel inside the button's outline and runs to its right and bottom
    // edges, which are outline black, not ink.
    const std::int32_t triangleInk = countIn(pixels(), buttonInside, kInk);
    EXPECT_GT(triangleInk, 0);
    // The text in ink inside the text box only.
    EXPECT_GT(countIn(pixels(), {21, 31, 100, 50}, kInk), 0);
    EXPECT_FALSE(selector->isDirty());

    // Pressed: the button's inner square in ink, the same triangle in the box colour.
    play({soft::press(110, 40), soft::hold(), soft::release()});
    // After the gesture the selector is no longer pressed, but it is left dirty so the face is
    // redrawn.
    EXPECT_FALSE(selector->isPressed()) << "only while the popup is open";
    EXPECT_TRUE(selector->isDirty());
}

TEST_F(DropDownSelectorTest, ShowsTheButtonPressedOnlyWhileThePopupIsOpen) {
    DropDownSelector* selector = addSelector();
    frame->idle();
    const soft::Image before = pixels();
    const DropDownGeometry parts = dropDownGeometry(selector->size());
    const Rect& b = parts.button;
    // The inner square leaves out the outline and the one-pixel ring of box colour inside it.
    const gui::Box inner{b.left + 2, b.top + 2, b.right - 1, b.bottom - 1};
    std::int32_t triangleInk = countIn(before, inner, kInk);
    // The editor's idle time while the popup is open draws the face.
    soft::Image during;
    // The callback runs while the popup is up, so the idle inside it paints and captures the
    // pressed face.
    soft::whileMenuShown([&] {
        frame->idle();
        during = pixels();
    });
    // The queued dismissal makes the click open the menu without choosing, so nothing reaches the
    // listener and the value stays 0.
    soft::dismissMenu();
    play({soft::press(30, 40), soft::release()});

    EXPECT_EQ(during.rgb(b.left, b.top), toRgb(kBlack));
    EXPECT_EQ(during.rgb(b.left + 1, b.top + 1), toRgb(kBox)) << "a ring of box colour";
    EXPECT_EQ(countIn(during, inner, kBox), triangleInk) << "the triangle in the box colour";
    // Pressed, the inner square is all ink except the triangle, whose pixel count is kept in box
    // colour: ink = area − triangleInk.
    EXPECT_EQ(countIn(during, inner, kInk),
              (inner.right - inner.left) * (inner.bottom - inner.top) - triangleInk);
    EXPECT_FALSE(selector->isPressed());
    EXPECT_TRUE(selector->isDirty());
    EXPECT_TRUE(log.empty()) << "dismissed";
    EXPECT_EQ(selector->getValue(), 0.0f);
    frame->idle();
    // The next idle redraws the unpressed face, identical to the one before the popup.
    EXPECT_EQ(pixels(), before) << "unpressed again";
}

TEST_F(DropDownSelectorTest, ThePopupIsDrawnInTheTwoColoursAndTheChoiceReachesTheListener) {
    DropDownSelector* selector = addSelector();
    EXPECT_EQ(selector->getScheme()->fontId, 3);
    // Command 2 picks "Minor", so the listener gets tag 6 with value 2 and the current index
    // follows it.
    soft::chooseMenuCommand(2);
    play({soft::press(30, 40), soft::release()});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].tag, 6);
    EXPECT_EQ(log[0].value, 2.0f);
    EXPECT_EQ(selector->getCurrentIndex(), 2);
    EXPECT_FALSE(selector->isPressed());
    // The popup opens at the text box's left and bottom, (20, 50).
    EXPECT_EQ(soft::lastShownMenu().screenPoint, (gui::Pos{20, 50})) << "right below the box";

    const soft::ShownMenuPanel& panel = soft::lastShownMenu().panels.at(0);
    ASSERT_EQ(panel.items.size(), 3u);
    for (const soft::ShownMenuItem& item : panel.items)
        EXPECT_TRUE(item.flags & gui::menu::kOwnerDrawn);
    // Measured in the window's own font: the widest text plus 18, by 18.
    gui::Surface surface = gui::acquireWindowSurface(frame->window());
    std::int32_t widest = 0;
    {
        PaintContext measuring(frame, surface, frame->window());
        // Measured without the "-G" prefix the second entry was added with.
        for (const char* text : {"Major", "Locked", "Minor"})
            widest = std::max(widest, measuring.textWidth(text));
    }
    gui::releaseWindowSurface(frame->window(), surface);
    const gui::Box& first = panel.items[0].box;
    // Every item is the widest text plus 18 wide and 18 high; the first item stands for all of
    // them.
    EXPECT_EQ(first.right - first.left, widest + 18);
    EXPECT_EQ(first.bottom - first.top, 18);

    // Backgrounds (inside the fill's rows), and the colours of each item's text.
    const struct {
        Colour background;
        Colour text;
    } looks[] = {{kBox, kInk}, {kBox, kInk}, {kInk, kBox}};
    for (std::size_t k = 0; k < 3; ++k) {
        const gui::Box& box = panel.items[k].box;
        EXPECT_EQ(panel.pixels.rgb(box.left + 1, box.top + 1), toRgb(looks[k].background)) << k;
        EXPECT_EQ(panel.pixels.rgb(box.right - 1, box.bottom - 1), toRgb(looks[k].background)) << k;
        // The text lies 19 or more pixels in; the 18-pixel column to its left holds none of the
        // text colour.
        const gui::Box text{box.left + 19, box.top + 1, box.right, box.bottom};
        EXPECT_GT(countIn(panel.pixels, text, looks[k].text), 0) << k;
        EXPECT_EQ(countIn(panel.pixels, {box.left + 1, box.top + 1, box.left + 18, box.bottom},
                          looks[k].text),
                  0)
            << k;
    }
}

// Gives the comparison display the first entry's text, so both widgets draw "Major" in ink.
void writeMajor(float, char* text, std::size_t capacity) {
    std::snprintf(text, capacity, "Major");
}

TEST_F(DropDownSelectorTest, AlignsLeftThreePixelsFurtherInRightOrCentredByStyle) {
    // Style 8 aligns left, 16 right, and neither bit or both centre; only left alignment puts the
    // text 3 pixels further in than a plain ValueDisplay.
    const struct {
        std::int32_t style;
        std::int32_t alignment;
        std::int32_t shift;
    } cases[] = {{8, textAlign::kLeft, 3},
                 {16, textAlign::kRight, 0},
                 {0, textAlign::kCentre, 0},
                 {24, textAlign::kCentre, 0}};
    for (const auto& c : cases) {
        const Rect rect{20, 30, 120, 50};
        DropDownSelector* selector = addSelector(rect, c.style);
        EXPECT_EQ(selector->getHorizontalAlignment(), c.alignment);
        // The reference display spans x 20 to 100, the width of the selector's text box, so both
        // texts are placed in the same width.
        auto* display = add(new ValueDisplay({20, 60, 100, 80}, nullptr, 0));
        display->setFontColour(kInk);
        display->setHorizontalAlignment(c.alignment);
        display->setValueFormatter(writeMajor);
        frame->idle();
        const auto face = inkColumns(pixels(), {20, 30, 100, 50});
        const auto plain = inkColumns(pixels(), {20, 60, 100, 80});
        EXPECT_EQ(face.first, plain.first + c.shift) << c.style;
        EXPECT_EQ(face.second, plain.second + c.shift) << c.style;
        // Both widgets are removed before the next case adds new ones at the same places.
        frame->removeWidget(selector, true);
        frame->removeWidget(display, true);
    }
}

TEST_F(DropDownSelectorTest, DrawsNothingWithTheNoDrawStyle) {
    DropDownSelector* selector = addSelector({20, 30, 120, 50}, displayStyle::kNoDraw);
    const soft::Image before = pixels();
    // Even forced dirty, the idle leaves every pixel as it was and still clears the flag.
    selector->setDirty(true);
    frame->idle();
    EXPECT_EQ(pixels(), before);
    EXPECT_FALSE(selector->isDirty());
}

} // namespace
} // namespace quorvel::testing
