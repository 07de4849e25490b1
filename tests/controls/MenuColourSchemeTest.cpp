/*
 * Tests a reference-counted menu colour scheme: its starting colours, font and count, how it
 * measures items and how it draws them. The fixture gives the scheme one pair of colours and swaps
 * them for selection, so each pixel shows which branch drew it. Each test draws into a 200 by 40
 * memory canvas that starts as kPaper, and reads the canvas back pixel by pixel. The scheme is
 * freed in TearDown by releasing it, not by deleting it.
 */
#include "controls/MenuColourScheme.h"
#include "tests/controls/ControlTesting.h"
#include "widgets/MemoryPaintContext.h"

namespace quorvel::testing {
namespace {

constexpr Colour kBox{200, 220, 240, 0};
constexpr Colour kInk{20, 40, 60, 0};
// Paper differs from both scheme colours, so any pixel the scheme did not touch can be told apart.
constexpr Colour kPaper{1, 2, 3, 0}; // what the image starts as

// Converts to the form the image returns, so expected and read pixels compare like with like.
gui::Rgb rgb(Colour colour) {
    return toRgb(colour);
}

// A scheme in two colours, as a drop-down selector makes it, drawing into an image of its own.
class MenuColourSchemeTest : public ControlTest {
protected:
    // Menu and selection use the same two colours swapped, and disabled text has its own third
    // colour, so the state each case drew in can be read back from the pixels.
    MenuColourSchemeTest() {
        scheme.menuBackground = kBox;
        scheme.selectedBackground = kInk;
        scheme.menuText = kInk;
        scheme.selectedText = kBox;
        scheme.disabledText = kGrey;
    }
    // Drops the one reference the scheme holds from new, which frees it.
    void TearDown() override {
        scheme.release();
        ControlTest::TearDown();
    }
    const soft::Image& image() { return *soft::surfacePixels(canvas.surface()); }
    // Colours seen inside box (edges excluded on the right and bottom).
    std::vector<gui::Rgb> coloursIn(const gui::Box& box) {
        // Gathers each distinct colour once, in the order first met; a box filled evenly gives a
        // one-element vector.
        std::vector<gui::Rgb> seen;
        for (std::int32_t y = box.top; y < box.bottom; ++y)
            for (std::int32_t x = box.left; x < box.right; ++x)
                if (std::find(seen.begin(), seen.end(), image().rgb(x, y)) == seen.end())
                    seen.push_back(image().rgb(x, y));
        return seen;
    }

    // The scheme is ref-counted, so it lives on the heap and ends through release in TearDown.
    MenuColourScheme& scheme = *new MenuColourScheme;
    MemoryPaintContext canvas{nullptr, 200, 40, kPaper};
};

// Each default colour must equal the system menu colour at the same index, with the reserved byte
// zero.
TEST_F(MenuColourSchemeTest, StartsInTheSystemMenuColoursWithFont4AndOneReference) {
    MenuColourScheme* fresh = new MenuColourScheme;
    const gui::MenuColour which[] = {gui::MenuColour::menu, gui::MenuColour::highlight,
                                     gui::MenuColour::menuText, gui::MenuColour::highlightText,
                                     gui::MenuColour::greyText};
    const Colour got[] = {fresh->menuBackground, fresh->selectedBackground, fresh->menuText,
                          fresh->selectedText, fresh->disabledText};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rgb(got[i]), gui::menuColour(which[i])) << i;
        EXPECT_EQ(got[i].reserved, 0) << i;
    }
    EXPECT_EQ(fresh->fontId, 4);
    // A new scheme holds one reference, and one retain with one release leaves it there.
    EXPECT_EQ(fresh->refCount(), 1);
    fresh->retain();
    fresh->release();
    EXPECT_EQ(fresh->refCount(), 1);
    fresh->release(); // gone; the leak checks of the sanitizer builds see it otherwise
}

// Only a lone "-" is measured as a separator, at a fixed 6 by 18; any other text is its width in
// the context's font plus 18, by 18.
TEST_F(MenuColourSchemeTest, MeasuresSeparatorsAndTextsInTheContextsCurrentFont) {
    Point size;
    scheme.getItemSize("-", &canvas, size);
    EXPECT_EQ(size, (Point{6, 18}));
    canvas.setFont(1); // whatever font the context has: the scheme does not choose one
    scheme.getItemSize("Major", &canvas, size);
    EXPECT_GT(canvas.textWidth("Major"), 0);
    // For example, if "Major" measured 30 pixels, the size would be {48, 18}.
    EXPECT_EQ(size, (Point{canvas.textWidth("Major") + 18, 18}));
    scheme.getItemSize("--", &canvas, size);
    // The h member is the width here, so "--" is sized as ordinary text.
    EXPECT_EQ(size.h, canvas.textWidth("--") + 18) << "only a lone dash is a separator";
}

// The selected bit picks the background, while the disabled bit takes the text colour over from
// the selected bit, as the last case shows.
TEST_F(MenuColourSchemeTest, FillsTheBackgroundInsideTheRectangleByState) {
    const struct {
        std::int32_t state;
        Colour background;
        Colour text;
    } cases[] = {
        {0, kBox, kInk},
        {menuItemState::kSelected, kInk, kBox},
        {menuItemState::kDisabled, kBox, kGrey},
        {menuItemState::kDisabled | menuItemState::kSelected, kInk, kGrey},
    };
    for (const auto& c : cases) {
        canvas.setFillColour(kPaper);
        // Starting at -1 makes the fill, which skips the left and top edges, still cover row and
        // column 0.
        canvas.fillRect({-1, -1, 200, 40});
        scheme.drawItem("Dorian", 3, c.state, &canvas, {10, 5, 150, 24});
        // fillRect leaves out the left and top edges of the rectangle.
        EXPECT_EQ(image().rgb(10, 12), rgb(kPaper)) << c.state;
        // For {10, 5, 150, 24}, the filled pixels run from (11, 6) to (149, 23).
        EXPECT_EQ(image().rgb(11, 6), rgb(c.background)) << c.state;
        EXPECT_EQ(image().rgb(149, 23), rgb(c.background)) << c.state;
        EXPECT_EQ(image().rgb(150, 12), rgb(kPaper)) << c.state;
        // The text lies right of the check mark's room, in the state's colour only.
        const auto left = coloursIn({11, 6, 29, 24});
        EXPECT_EQ(left, std::vector<gui::Rgb>{rgb(c.background)}) << c.state;
        const auto text = coloursIn({29, 6, 150, 24});
        // Exactly two colours appear, the background and the glyphs, so the glyph edges are drawn
        // in a single colour.
        EXPECT_EQ(text.size(), 2u) << c.state;
        EXPECT_NE(std::find(text.begin(), text.end(), rgb(c.text)), text.end()) << c.state;
    }
}

TEST_F(MenuColourSchemeTest, DrawsCheckMarksSeparatorsAndTabbedSecondColumns) {
    scheme.drawItem("A", 0, menuItemState::kChecked, &canvas, {0, 0, 100, 19});
    // The mark: an ellipse filled inside (7, 5) to (15, 13), in the text colour.
    EXPECT_EQ(image().rgb(10, 8), rgb(kInk));
    // These pixels lie just left of and just below the mark.
    EXPECT_EQ(image().rgb(6, 8), rgb(kBox));
    EXPECT_EQ(image().rgb(10, 14), rgb(kBox));
    scheme.drawItem("A", 0, menuItemState::kChecked | menuItemState::kSelected, &canvas,
                    {0, 0, 100, 19});
    // When selected, the mark takes the selected text colour, as the text does.
    EXPECT_EQ(image().rgb(10, 8), rgb(kBox));

    scheme.drawItem("-", 0, 0, &canvas, {0, 20, 100, 39});
    // For a 19-pixel-high item at 20, the middle is 29, so the dark line lies on row 28 and the
    // light line on row 29.
    const std::int32_t middle = 20 + 19 / 2;
    EXPECT_EQ(image().rgb(2, middle - 1), rgb(kBlack));
    EXPECT_EQ(image().rgb(97, middle - 1), rgb(kBlack));
    EXPECT_EQ(image().rgb(98, middle - 1), rgb(kBox)) << "the line ends before right - 2";
    EXPECT_EQ(image().rgb(2, middle), rgb(kWhite));
    // The light line starts at x 2 as the dark one does, and it is one pixel high.
    EXPECT_EQ(image().rgb(1, middle), rgb(kBox));
    EXPECT_EQ(image().rgb(2, middle + 1), rgb(kBox));

    // Repainted so that pixels left by the earlier items cannot count as text.
    canvas.setFillColour(kPaper);
    canvas.fillRect({-1, -1, 200, 40});
    scheme.drawItem("Ab\tCd", 0, 0, &canvas, {0, 0, 190, 19});
    const std::vector<gui::Rgb> boxOnly{rgb(kBox)};
    EXPECT_EQ(coloursIn({1, 1, 19, 19}), boxOnly);
    EXPECT_EQ(coloursIn({19, 1, 60, 19}).size(), 2u) << "the part before the tab";
    // The text before the tab starts at x 19, and the part after it is drawn within the last 50
    // pixels of the item; 190 - 50 + 1 gives column 141.
    EXPECT_EQ(coloursIn({60, 1, 190 - 50 + 1, 19}), boxOnly) << "nothing between the parts";
    EXPECT_EQ(coloursIn({190 - 50 + 1, 1, 190, 19}).size(), 2u) << "the part after the tab";
}

} // namespace
} // namespace quorvel::testing
