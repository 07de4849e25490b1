#include "tests/guiscene/PrimitiveScene.h"

#include <array>
#include <iterator>

namespace quorvel::scene {

using gui::Box;
using gui::Pos;
using gui::Rgb;
using gui::Surface;

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kNavy{0, 0, 128};

constexpr std::int32_t kStripeMargin = 2;

// Text width bars: one bar per sample, kBarStep rows apart.
constexpr std::int32_t kBarLeft = 184;
constexpr std::int32_t kBarTop = 128;
constexpr std::int32_t kBarStep = 10;

constexpr Region kRegions[] = {
    {"rectangle fills", {4, 4, 88, 60}, Check::exact},
    {"horizontal and vertical lines", {92, 4, 176, 60}, Check::exact},
    {"diagonal lines", {180, 4, 264, 60}, Check::counted},
    {"polygons", {268, 4, 356, 60}, Check::counted},
    {"ellipses", {4, 64, 176, 120}, Check::counted},
    {"block copies", {180, 64, 264, 120}, Check::exact},
    {"keyed copy, mask method", {268, 64, 356, 120}, Check::exact},
    {"keyed copy, TransparentBlt", {4, 124, 88, 180}, Check::exact},
    {"keyed copy of an all-white block", {92, 124, 176, 180}, Check::exact},
    {"text width: Arial 12 bold", {180, 124, 356, 134}, Check::textBox},
    {"text width: Arial 18", {180, 134, 356, 144}, Check::textBox},
    {"text width: Arial 11", {180, 144, 356, 154}, Check::textBox},
    {"text width: Arial 9", {180, 154, 356, 164}, Check::textBox},
    {"text width: Arial 14 italic", {180, 164, 356, 174}, Check::textBox},
    {"text: left, Arial 12 bold", {4, 184, 120, 206}, Check::textBox},
    {"text: centred, Arial 14", {124, 184, 240, 206}, Check::textBox},
    {"text: right, Arial 10", {244, 184, 356, 206}, Check::textBox},
    {"text: opaque, Arial 12", {4, 210, 120, 236}, Check::textBox},
    {"text: italic underlined", {124, 210, 240, 236}, Check::textBox},
    {"text: Symbol 13", {244, 210, 356, 236}, Check::substitutedFace},
};

struct TextSample {
    const char* text;
    gui::FontRequest font;
};

constexpr TextSample kWidthSamples[] = {
    {"Quorvel 1.0", {.pixelHeight = 12, .weight = 700}},
    {"Sorvane 128", {.pixelHeight = 18}},
    {"Attack 10 ms", {.pixelHeight = 11}},
    {"WWW iii 77", {.pixelHeight = 9}},
    {"+12.5 dB", {.pixelHeight = 14, .italic = true}},
};

void fill(Surface surface, const Box& box, Rgb colour) {
    gui::Brush brush = gui::createBrush(colour);
    gui::fillRect(surface, box, brush);
    gui::deleteBrush(brush);
}

// Draws the polyline through points in colour, as one pen path (each end point left out).
template <std::size_t Count>
void polyline(Surface surface, const std::array<Pos, Count>& points, Rgb colour) {
    gui::Pen pen = gui::createPen(colour);
    gui::Pen previous = gui::selectPen(surface, pen);
    gui::moveTo(surface, points[0]);
    for (std::size_t i = 1; i < Count; ++i)
        gui::lineTo(surface, points[i]);
    gui::selectPen(surface, previous);
    gui::deletePen(pen);
}

void line(Surface surface, Pos from, Pos to, Rgb colour) {
    polyline(surface, std::array<Pos, 2>{from, to}, colour);
}

void drawFills(Surface surface) {
    fill(surface, {8, 8, 40, 30}, kRed);
    fill(surface, {40, 8, 41, 9}, kGreen);
    fill(surface, {44, 8, 84, 56}, kBlue);
    fill(surface, {50, 14, 60, 24}, kYellow);
    fill(surface, {60, 40, 60, 50}, kWhite); // empty: nothing drawn
    fill(surface, {8, 34, 40, 56}, kMagenta);
}

void drawStraightLines(Surface surface) {
    line(surface, {96, 8}, {170, 8}, kWhite);
    line(surface, {170, 12}, {96, 12}, kWhite);
    line(surface, {96, 16}, {96, 56}, kYellow);
    line(surface, {100, 56}, {100, 16}, kYellow);
    polyline(surface, std::array<Pos, 5>{{{110, 20}, {150, 20}, {150, 50}, {110, 50}, {110, 20}}},
             kCyan);
    line(surface, {160, 30}, {161, 30}, kRed);
    line(surface, {165, 30}, {165, 30}, kRed); // no length: nothing drawn
}

void drawDiagonalLines(Surface surface) {
    constexpr Pos kCentre{222, 32};
    constexpr Pos kOffsets[] = {{24, 24}, {24, 11}, {24, 4}, {11, 24}, {4, 24}, {17, 9}};
    constexpr Pos kQuadrants[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    int index = 0;
    for (const Pos quadrant : kQuadrants)
        for (const Pos offset : kOffsets) {
            const Pos end{kCentre.x + quadrant.x * offset.x, kCentre.y + quadrant.y * offset.y};
            // Half the lines run towards the centre: a line's direction decides its pixels.
            if (index++ % 2 == 0)
                line(surface, kCentre, end, kCyan);
            else
                line(surface, end, kCentre, kCyan);
        }
}

void fillPolygonIn(Surface surface, const Pos* points, std::int32_t count, Rgb colour) {
    gui::Brush brush = gui::createBrush(colour);
    gui::Brush previous = gui::selectBrush(surface, brush);
    gui::fillPolygon(surface, points, count);
    gui::selectBrush(surface, previous);
    gui::deleteBrush(brush);
}

void drawPolygons(Surface surface) {
    constexpr Pos kTriangle[] = {{272, 8}, {300, 8}, {280, 40}};
    fillPolygonIn(surface, kTriangle, 3, kMagenta);
    // Self-intersecting: alternate filling leaves the pentagon in the middle empty.
    constexpr Pos kStar[] = {{330, 8}, {343, 48}, {309, 23}, {351, 23}, {317, 48}};
    fillPolygonIn(surface, kStar, 5, kYellow);
    // More points than fit on the stack: a comb of 18 teeth.
    std::array<Pos, 40> comb{};
    for (std::int32_t i = 0; i < 38; ++i)
        comb[static_cast<std::size_t>(i)] = Pos{272 + 2 * i, (i % 2 == 0) ? 44 : 50};
    comb[38] = Pos{346, 58};
    comb[39] = Pos{272, 58};
    fillPolygonIn(surface, comb.data(), static_cast<std::int32_t>(comb.size()), kGreen);
}

void drawEllipses(Surface surface) {
    struct Sample {
        Box box;
        Rgb colour;
    };
    constexpr Sample kEllipses[] = {
        {{8, 68, 48, 96}, kRed},     {{52, 68, 73, 89}, kYellow},  {{78, 68, 85, 73}, kWhite},
        {{90, 68, 93, 71}, kWhite},  {{96, 68, 98, 70}, kWhite},   {{102, 68, 132, 71}, kCyan},
        {{8, 100, 60, 116}, kGreen}, {{140, 68, 172, 116}, kBlue}, {{66, 94, 130, 117}, kMagenta},
    };
    for (const Sample& ellipse : kEllipses) {
        gui::Brush brush = gui::createBrush(ellipse.colour);
        gui::Brush previous = gui::selectBrush(surface, brush);
        gui::fillEllipse(surface, ellipse.box);
        gui::selectBrush(surface, previous);
        gui::deleteBrush(brush);
    }
}

// An off-screen block of kBlockWidth x kBlockHeight drawn by paint; released by the caller.
struct Block {
    Surface surface = nullptr;
    gui::Bitmap bitmap = nullptr;
    gui::Bitmap previous = nullptr;
};

template <typename Paint> Block makeBlock(Surface reference, Paint paint) {
    Block block;
    block.surface = gui::createMemorySurface(reference);
    block.bitmap = gui::createBitmap(reference, kBlockWidth, kBlockHeight);
    block.previous = gui::selectBitmap(block.surface, block.bitmap);
    paint(block.surface);
    return block;
}

void release(Block& block) {
    gui::selectBitmap(block.surface, block.previous);
    gui::deleteBitmap(block.bitmap);
    gui::deleteMemorySurface(block.surface);
}

void paintPattern(Surface surface) {
    fill(surface, {0, 0, kBlockWidth, kBlockHeight}, kNavy);
    fill(surface, {4, 4, 20, 14}, kRed);
    line(surface, {0, 20}, {kBlockWidth, 20}, kYellow);
    line(surface, {30, 0}, {30, kBlockHeight}, kWhite);
}

void paintKeyedPattern(Surface surface) {
    fill(surface, {0, 0, kBlockWidth, kBlockHeight}, kWhite);
    fill(surface, {5, 5, 20, 15}, kRed);
    fill(surface, {22, 10, 38, 28}, kBlue);
    line(surface, {2, 25}, {18, 25}, kBlack);
}

void paintWhite(Surface surface) {
    fill(surface, {0, 0, kBlockWidth, kBlockHeight}, kWhite);
}

void keyedOntoStripes(Surface surface, Pos at, const Block& block) {
    for (std::int32_t x = at.x - kStripeMargin; x < at.x + kBlockWidth + kStripeMargin; ++x)
        fill(surface, {x, at.y - kStripeMargin, x + 1, at.y + kBlockHeight + kStripeMargin},
             stripeColour(at, x));
    gui::copyKeyed(surface, {at.x, at.y, at.x + kBlockWidth, at.y + kBlockHeight}, block.surface,
                   {0, 0}, kWhite);
}

void drawBlocks(Surface surface) {
    Block pattern = makeBlock(surface, paintPattern);
    gui::copyBlock(surface, {184, 68, 184 + kBlockWidth, 68 + kBlockHeight}, pattern.surface,
                   {0, 0});
    gui::copyBlock(surface, {230, 68, 250, 88}, pattern.surface, {10, 5});
    release(pattern);

    Block keyed = makeBlock(surface, paintKeyedPattern);
    keyedOntoStripes(surface, kKeyedByMask, keyed);
    void* library = gui::loadImageLibrary();
    keyedOntoStripes(surface, kKeyedByLibrary, keyed);
    gui::freeImageLibrary(library);
    release(keyed);

    Block white = makeBlock(surface, paintWhite);
    keyedOntoStripes(surface, kKeyedWhite, white);
    release(white);
}

void text(Surface surface, const char* words, const Box& box, gui::TextAlign align,
          const gui::FontRequest& wanted, Rgb colour) {
    gui::Font font = gui::createFont(wanted);
    gui::Font previous = gui::selectFont(surface, font);
    gui::setTextColour(surface, colour);
    gui::drawText(surface, words, box, align);
    gui::selectFont(surface, previous);
    gui::deleteFont(font);
}

std::int32_t widthOf(Surface surface, const TextSample& sample) {
    gui::Font font = gui::createFont(sample.font);
    gui::Font previous = gui::selectFont(surface, font);
    std::int32_t length = 0;
    while (sample.text[length] != '\0')
        ++length;
    const std::int32_t width = gui::textWidth(surface, sample.text, length);
    gui::selectFont(surface, previous);
    gui::deleteFont(font);
    return width;
}

void drawTexts(Surface surface) {
    std::int32_t top = kBarTop;
    for (const TextSample& sample : kWidthSamples) {
        fill(surface, {kBarLeft, top, kBarLeft + widthOf(surface, sample), top + 4}, kWhite);
        top += kBarStep;
    }

    gui::setOpaqueText(surface, false);
    text(surface, "Quorvel 1.0", {8, 186, 116, 204}, gui::TextAlign::left,
         {.pixelHeight = 12, .weight = 700}, kWhite);
    text(surface, "Centre", {128, 186, 236, 204}, gui::TextAlign::centre, {.pixelHeight = 14},
         kYellow);
    text(surface, "Right 10", {248, 186, 352, 204}, gui::TextAlign::right, {.pixelHeight = 10},
         kCyan);
    gui::setOpaqueText(surface, true);
    gui::setBackgroundColour(surface, kRed);
    text(surface, "Opaque", {8, 212, 116, 234}, gui::TextAlign::left, {.pixelHeight = 12}, kWhite);
    gui::setOpaqueText(surface, false);
    text(surface, "Under", {128, 212, 236, 234}, gui::TextAlign::left,
         {.pixelHeight = 12, .italic = true, .underline = true}, kWhite);
    text(surface, "abc", {248, 212, 352, 234}, gui::TextAlign::left,
         {.face = "Symbol", .pixelHeight = 13, .decorative = true}, kWhite);
}

} // namespace

Rgb stripeColour(Pos keyedAt, std::int32_t x) {
    const std::int32_t column = x - (keyedAt.x - kStripeMargin);
    if (column % 3 == 2) return kSceneBackground;
    return (column / 3) % 2 == 0 ? kGreen : kBlack;
}

std::span<const Region> primitiveRegions() {
    return kRegions;
}

void drawPrimitiveScene(Surface surface) {
    fill(surface, {0, 0, kSceneWidth, kSceneHeight}, kSceneBackground);
    drawFills(surface);
    drawStraightLines(surface);
    drawDiagonalLines(surface);
    drawPolygons(surface);
    drawEllipses(surface);
    drawBlocks(surface);
    drawTexts(surface);
}

} // namespace quorvel::scene
