// The pixels the software backend draws into: one 24-bit RGB image that owns its memory, written
// a row span at a time. Windows, bitmaps and memory surfaces all hold one; a window backend only
// presents it.
#pragma once

#include "platform/Gui.h"

#include <cstdint>
#include <vector>

namespace quorvel::gui::soft {

// One pixel as 0x00RRGGBB.
using Pixel = std::uint32_t;

constexpr Pixel toPixel(Rgb colour) {
    return (Pixel{colour.red} << 16) | (Pixel{colour.green} << 8) | Pixel{colour.blue};
}
constexpr Rgb toRgb(Pixel pixel) {
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

class Image {
public:
    // The largest image we make: four times a 4K screen, so width * height never overflows.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

    Image() = default;
    // An empty image when the size is not positive or too large.
    Image(std::int32_t width, std::int32_t height, Pixel fill = 0);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    Box bounds() const { return {0, 0, width_, height_}; }

    // Rows and pixels inside the image only; the drawing code clips before it gets here.
    Pixel* row(std::int32_t y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const Pixel* row(std::int32_t y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    Pixel at(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
    Rgb rgb(std::int32_t x, std::int32_t y) const { return toRgb(at(x, y)); }
    void set(std::int32_t x, std::int32_t y, Pixel pixel) { row(y)[x] = pixel; }

    // Columns x0 to x1 - 1 of row y, already clipped to the image.
    void fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, Pixel colour);

    friend bool operator==(const Image&, const Image&) = default;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<Pixel> pixels_;
};

} // namespace quorvel::gui::soft
