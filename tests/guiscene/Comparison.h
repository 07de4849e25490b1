// What the native comparisons of the Wine captures with the software backend's drawings share:
// regions compared pixel for pixel, text compared by the box of its ink, and the pictures read
// and written beside the captures.
#pragma once

#include "platform/soft/SoftImage.h"
#include "tests/guiscene/Pixels.h"
#include "tests/guiscene/PrimitiveScene.h"

#include <cstdint>
#include <string>

namespace quorvel::scene {

// Glyphs may be placed a pixel apart by two rasterisers of one font; a box further off is a
// wrong font, size or alignment.
inline constexpr std::int32_t kTextTolerance = 1;

struct Ink {
    std::int32_t count = 0;
    gui::Box box{0, 0, 0, 0}; // inverted (left > right) when there is no ink
};

// The pixels of box that differ from background, and the box they cover.
Ink inkOf(const Pixels& pixels, const gui::Box& box, gui::Rgb background);
// The same against a picture of what lies under the ink, pixel by pixel.
Ink inkOver(const Pixels& pixels, const Pixels& under, const gui::Box& box);
// How far apart two ink boxes are: the largest distance between corresponding edges.
std::int32_t boxDistance(const gui::Box& a, const gui::Box& b);
std::string boxText(const gui::Box& box);

class Comparison {
public:
    Comparison(const Pixels& wine, const Pixels& soft) : wine(wine), soft(soft), marks(soft) {}

    // Compares one region and prints one line about it; differing pixels are marked magenta.
    void region(const char* name, const gui::Box& box, Check check, gui::Rgb background);
    // Counts (and marks) the pixels of box that differ.
    std::int32_t differing(const gui::Box& box);

    int failures = 0;
    const Pixels& wine;
    const Pixels& soft;
    Pixels marks;
};

Pixels toPixels(const gui::soft::Image& image);
// Reads a capture and checks its size; false, with a line on the output, otherwise.
bool load(const std::string& path, Pixels& pixels, std::int32_t width, std::int32_t height);

} // namespace quorvel::scene
