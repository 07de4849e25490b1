/*
 * Tests the static text label. Painted, it draws only its text in its font colour, left-aligned
 * inside its box, whatever background, frame or style is set on it. setText marks the label for
 * redrawing every time, even for the same text, and cuts texts to 255 characters. A null text
 * leaves the label unchanged, and a default label stays empty until setupLabel is called.
 */
#include "controls/TextLabel.h"
#include "tests/controls/ControlTesting.h"

#include <string>

namespace quorvel::testing {
namespace {

using namespace soft;

constexpr Rect kBox{30, 40, 150, 60};
constexpr Colour kInk{10, 60, 10, 0};

class TextLabelTest : public ControlTest {};

TEST_F(TextLabelTest, DrawsOnlyItsTextLeftAlignedWhateverTheDisplayLook) {
    auto* label = add(new TextLabel(kBox, "Velocity", kInk));
    label->setBackgroundColour(kBlue);
    label->setFrameColour(kRed);
    label->setStyle(displayStyle::kShadowText | displayStyle::kTwoColourFrame);
    label->setTextStyle(1);
    deliverPaint(frame->window(), {0, 0, 400, 300});

    const Image& shown = pixels();
    // Finds every pixel that differs from the window background, with their count and the box
    // around them.
    const Ink ink = inkOf(shown, kWindowBackground);
    ASSERT_GT(ink.count, 20);
    // Any other colour here, such as the blue background, the red frame or a shadow, would mean
    // the label drew more than its text.
    for (std::int32_t y = ink.box.top; y <= ink.box.bottom; ++y)
        for (std::int32_t x = ink.box.left; x <= ink.box.right; ++x)
            EXPECT_TRUE(shown.rgb(x, y) == kWindowBackground || shown.rgb(x, y) == toRgb(kInk))
                << x << "," << y;
    // One pixel inside the left edge (the glyph's own bearing may add one), inside the box.
    EXPECT_GE(ink.box.left, kBox.left + 1);
    EXPECT_LE(ink.box.left, kBox.left + 3);
    EXPECT_GT(ink.box.top, kBox.top);
    EXPECT_LT(ink.box.bottom, kBox.bottom);
    // Painting leaves the label clean.
    EXPECT_FALSE(label->isDirty());
}

TEST_F(TextLabelTest, SetTextAlwaysRedrawsAndCutsToTheBuffer) {
    TextLabel label(kBox, std::string(300, 'z').c_str(), kInk);
    EXPECT_EQ(std::string(label.getText()), std::string(255, 'z'));
    EXPECT_EQ(label.getFontColour(), kInk);
    label.setDirty(false);
    // Unlike the text entry, the label is marked dirty even when the new text is the same.
    label.setText(label.getText());
    EXPECT_TRUE(label.isDirty());
    label.setDirty(false);
    // A null text still marks the label dirty but keeps the old text.
    label.setText(nullptr);
    EXPECT_TRUE(label.isDirty());
    EXPECT_EQ(std::string(label.getText()), std::string(255, 'z'));

    TextLabel later;
    EXPECT_STREQ(later.getText(), "");
    later.setupLabel(kBox, "Gain", kRed);
    EXPECT_EQ(later.size(), kBox);
    EXPECT_STREQ(later.getText(), "Gain");
    EXPECT_EQ(later.getFontColour(), kRed);
}

} // namespace
} // namespace quorvel::testing
