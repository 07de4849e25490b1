#include "tests/guiscene/Comparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quorvel::scene {

namespace {

template <typename IsInk> Ink inkWhere(const gui::Box& box, IsInk isInk) {
    Ink ink{0, {box.right, box.bottom, box.left, box.top}};
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            if (isInk(x, y)) {
                ++ink.count;
                ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                           std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
            }
    return ink;
}

} // namespace

Ink inkOf(const Pixels& pixels, const gui::Box& box, gui::Rgb background) {
    return inkWhere(
        box, [&](std::int32_t x, std::int32_t y) { return !(pixels.at(x, y) == background); });
}

Ink inkOver(const Pixels& pixels, const Pixels& under, const gui::Box& box) {
    return inkWhere(
        box, [&](std::int32_t x, std::int32_t y) { return !(pixels.at(x, y) == under.at(x, y)); });
}

std::int32_t boxDistance(const gui::Box& a, const gui::Box& b) {
    return std::max({std::abs(a.left - b.left), std::abs(a.top - b.top),
                     std::abs(a.right - b.right), std::abs(a.bottom - b.bottom)});
}

std::string boxText(const gui::Box& box) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", box.left, box.top, box.right, box.bottom);
    return text;
}

std::int32_t Comparison::differing(const gui::Box& box) {
    std::int32_t count = 0;
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            if (!(wine.at(x, y) == soft.at(x, y))) {
                ++count;
                marks.rgb[static_cast<std::size_t>(y * marks.width + x)] = {255, 0, 255};
            }
    return count;
}

void Comparison::region(const char* name, const gui::Box& box, Check check, gui::Rgb background) {
    const std::int32_t count = differing(box);
    switch (check) {
    case Check::exact:
        std::printf("  %-36s exact     %6d differing pixels%s\n", name, count,
                    count == 0 ? "" : "  <-- must be 0");
        if (count != 0) ++failures;
        break;
    case Check::counted:
        std::printf("  %-36s counted   %6d differing pixels\n", name, count);
        break;
    case Check::textBox:
    case Check::substitutedFace: {
        const bool checked = check == Check::textBox;
        const Ink ours = inkOf(wine, box, background);
        const Ink theirs = inkOf(soft, box, background);
        const std::int32_t off = boxDistance(ours.box, theirs.box);
        std::printf("  %-36s text box  Win32 %s, soft %s, %d px apart (%d pixels differ)%s\n", name,
                    boxText(ours.box).c_str(), boxText(theirs.box).c_str(), off, count,
                    !checked                ? "  (faces substituted: reported only)"
                    : off <= kTextTolerance ? ""
                                            : "  <-- too far");
        if (checked && off > kTextTolerance) ++failures;
        break;
    }
    }
}

Pixels toPixels(const gui::soft::Image& image) {
    Pixels pixels{image.width(), image.height(), {}};
    for (std::int32_t y = 0; y < image.height(); ++y)
        for (std::int32_t x = 0; x < image.width(); ++x)
            pixels.rgb.push_back(image.rgb(x, y));
    return pixels;
}

bool load(const std::string& path, Pixels& pixels, std::int32_t width, std::int32_t height) {
    if (!readPpm(path, pixels)) {
        std::printf("cannot read %s\n", path.c_str());
        return false;
    }
    if (pixels.width != width || pixels.height != height) {
        std::printf("%s is %d x %d, not %d x %d\n", path.c_str(), pixels.width, pixels.height,
                    width, height);
        return false;
    }
    return true;
}

} // namespace quorvel::scene
