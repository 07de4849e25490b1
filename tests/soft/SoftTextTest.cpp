// Fonts found through fontconfig, and text measured and placed as GDI does it.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace quorvel::gui::soft {
namespace {

class SoftTextTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
};

struct FaceCase {
    FontRequest wanted;
    const char* file; // part of the file name fontconfig must choose
};

// Arial is served by its metric-compatible Liberation Sans; styles pick the styled files.
const FaceCase kFaces[] = {
    {{.face = "Arial"}, "LiberationSans-Regular"},
    {{.face = "Arial", .weight = 700}, "LiberationSans-Bold"},
    {{.face = "Arial", .italic = true}, "LiberationSans-Italic"},
    {{.face = "Arial", .weight = 700, .italic = true}, "LiberationSans-BoldItalic"},
    {{.face = "Symbol", .pixelHeight = 13, .decorative = true}, ""}, // whatever there is
    {{.face = "No Such Face"}, ""},
};

TEST_F(SoftTextTest, FacesFallBackThroughFontconfig) {
    for (const FaceCase& face : kFaces) {
        SCOPED_TRACE(face.wanted.face);
        Font font = createFont(face.wanted);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(fontFile(font).find(face.file), std::string::npos) << fontFile(font);
        EXPECT_FALSE(fontFile(font).empty());
        deleteFont(font);
    }
    EXPECT_EQ(fontFile(nullptr), "");
    EXPECT_EQ(createFont({.pixelHeight = 100000}), nullptr);
    failNext(Creation::font);
    EXPECT_EQ(createFont({}), nullptr);
    EXPECT_EQ(liveObjects().fonts, 0);
}

struct TextCase {
    FontRequest wanted;
    const char* text;
    TextAlign align;
    std::int32_t width; // GetTextExtentPoint32 under Wine
    Box cell;           // DrawText's opaque cell in box {4, 10, 60, 40} under Wine
};

const TextCase kTexts[] = {
    {{.pixelHeight = 12, .weight = 700}, "Gain", TextAlign::left, 26, {4, 18, 30, 32}},
    {{.pixelHeight = 11}, "C#4", TextAlign::centre, 20, {22, 19, 42, 31}},
    {{.pixelHeight = 13}, "Gain", TextAlign::right, 27, {33, 18, 60, 33}},
    {{.pixelHeight = 14}, "C#4", TextAlign::centre, 26, {19, 17, 45, 33}},
    {{.pixelHeight = 18, .weight = 700}, "C#4", TextAlign::left, 33, {4, 15, 37, 35}},
    {{.pixelHeight = 9}, "-12.5 dB", TextAlign::right, 35, {25, 20, 60, 30}},
    {{.pixelHeight = 10, .italic = true}, "-12.5 dB", TextAlign::centre, 40, {12, 20, 52, 31}},
    {{.pixelHeight = 11}, "Attack 12 ms", TextAlign::right, 64, {4, 19, 60, 31}},
    // Wider than the box: the cell is clipped to it.
    {{.pixelHeight = 12}, "Hello, World!", TextAlign::centre, 70, {4, 18, 60, 32}},
    {{.pixelHeight = 13}, "Velocity 127", TextAlign::right, 72, {4, 18, 60, 33}},
};

// The smallest box around every pixel that is not white.
Box inkBox(const Image& image) {
    Box box{image.width(), image.height(), 0, 0};
    for (std::int32_t y = 0; y < image.height(); ++y)
        for (std::int32_t x = 0; x < image.width(); ++x)
            if (image.rgb(x, y) != kWhite)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

TEST_F(SoftTextTest, TextIsMeasuredAndPlacedAsGdiDoes) {
    for (const TextCase& text : kTexts) {
        SCOPED_TRACE(text.text);
        Canvas canvas(64, 64);
        Font font = createFont(text.wanted);
        Font previous = selectFont(canvas.surface(), font);
        const auto length = static_cast<std::int32_t>(std::strlen(text.text));
        EXPECT_EQ(textWidth(canvas.surface(), text.text, length), text.width);
        // The width is the sum of the characters' advances.
        std::int32_t sum = 0;
        for (std::int32_t index = 0; index < length; ++index)
            sum += textWidth(canvas.surface(), text.text + index, 1);
        EXPECT_EQ(sum, text.width);
        setTextColour(canvas.surface(), kBlack);
        setBackgroundColour(canvas.surface(), kRed);
        setOpaqueText(canvas.surface(), true);
        drawText(canvas.surface(), text.text, {4, 10, 60, 40}, text.align);
        EXPECT_EQ(inkBox(canvas.image()), text.cell);
        selectFont(canvas.surface(), previous);
        deleteFont(font);
    }
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Comparisons with another rasteriser mask text by the box recorded for it, and find what lies
// under the text by drawing again with the glyphs hidden.
TEST_F(SoftTextTest, DrawnTextIsRecordedAroundItsInkAndGlyphsCanBeHidden) {
    const Box box{4, 10, 60, 40};
    recordDrawnText(true);
    for (const TextCase& text : kTexts) {
        SCOPED_TRACE(text.text);
        Font font = createFont(text.wanted);
        Canvas drawn(64, 64);
        Font previous = selectFont(drawn.surface(), font);
        setTextColour(drawn.surface(), kBlack);
        setOpaqueText(drawn.surface(), false);
        drawText(drawn.surface(), text.text, box, text.align);
        selectFont(drawn.surface(), previous);
        ASSERT_FALSE(drawnText().empty());
        const DrawnText recorded = drawnText().back();
        EXPECT_EQ(recorded.text, text.text);
        EXPECT_EQ(recorded.window, nullptr) << "drawn into a bitmap";
        EXPECT_EQ(recorded.clip, box);
        EXPECT_TRUE(inside(inkBox(drawn.image()), recorded.covered));
        EXPECT_TRUE(inside(recorded.covered, box));
        EXPECT_TRUE(inside(text.cell, recorded.covered));

        hideGlyphs(true);
        Canvas blank(64, 64);
        previous = selectFont(blank.surface(), font);
        setTextColour(blank.surface(), kBlack);
        setBackgroundColour(blank.surface(), kRed);
        setOpaqueText(blank.surface(), true);
        drawText(blank.surface(), text.text, box, text.align);
        selectFont(blank.surface(), previous);
        hideGlyphs(false);
        EXPECT_EQ(inkBox(blank.image()), text.cell) << "the opaque cell is drawn";
        for (std::int32_t y = text.cell.top; y < text.cell.bottom; ++y)
            for (std::int32_t x = text.cell.left; x < text.cell.right; ++x)
                ASSERT_EQ(blank.at(x, y), kRed) << "a glyph at " << x << ", " << y;
        deleteFont(font);
    }
    EXPECT_EQ(drawnText().size(), 2 * std::size(kTexts));
    recordDrawnText(false);
    Canvas unrecorded(64, 64);
    Font font = createFont({.pixelHeight = 12});
    Font previous = selectFont(unrecorded.surface(), font);
    drawText(unrecorded.surface(), "Gain", box, TextAlign::left);
    selectFont(unrecorded.surface(), previous);
    deleteFont(font);
    EXPECT_EQ(drawnText().size(), 2 * std::size(kTexts)) << "nothing recorded once stopped";
    recordDrawnText(true);
    EXPECT_TRUE(drawnText().empty()) << "a new recording starts empty";
}

TEST_F(SoftTextTest, TransparentTextDrawsOnlyGlyphsInsideItsBox) {
    Canvas canvas(64, 30);
    Font font = createFont({.pixelHeight = 14});
    Font previous = selectFont(canvas.surface(), font);
    setTextColour(canvas.surface(), kBlack);
    setOpaqueText(canvas.surface(), false);
    const Box box{10, 5, 30, 25};
    drawText(canvas.surface(), "Wide text clipped", box, TextAlign::left);
    const Box ink = inkBox(canvas.image());
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GT(ink.right - ink.left, 10);
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const Rgb pixel = canvas.at(x, y);
            EXPECT_TRUE(pixel == kWhite || pixel == kBlack) << "one-bit glyphs, no smoothing";
        }
    // An empty text draws nothing, not even an opaque cell.
    Canvas empty(20, 20);
    selectFont(canvas.surface(), previous);
    setOpaqueText(empty.surface(), true);
    setBackgroundColour(empty.surface(), kRed);
    drawText(empty.surface(), "", {0, 0, 20, 20}, TextAlign::left);
    EXPECT_EQ(inkBox(empty.image()), (Box{20, 20, 0, 0}));
    deleteFont(font);
}

TEST_F(SoftTextTest, StylesChangeTheGlyphs) {
    auto draw = [](const FontRequest& wanted) {
        Canvas canvas(64, 24);
        Font font = createFont(wanted);
        Font previous = selectFont(canvas.surface(), font);
        setTextColour(canvas.surface(), kBlack);
        setOpaqueText(canvas.surface(), false);
        drawText(canvas.surface(), "Gain", {0, 0, 64, 24}, TextAlign::left);
        selectFont(canvas.surface(), previous);
        deleteFont(font);
        return canvas.image();
    };
    const Image plain = draw({.pixelHeight = 14});
    EXPECT_NE(draw({.pixelHeight = 14, .weight = 700}), plain);
    EXPECT_NE(draw({.pixelHeight = 14, .italic = true}), plain);
    // The underline is a row of ink under the baseline across the text's width.
    const Image underlined = draw({.pixelHeight = 14, .underline = true});
    EXPECT_GT(inkBox(underlined).bottom, inkBox(plain).bottom);
    EXPECT_EQ(draw({.pixelHeight = 14}), plain); // the same font draws the same pixels
}

} // namespace
} // namespace quorvel::gui::soft
