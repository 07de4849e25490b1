// A memory surface over a bitmap of its own, for drawing tests, and a picture of its pixels as
// text: '.' for the background colour, '#' for anything else.
#pragma once

#include "platform/Gui.h"
#include "platform/soft/SoftTesting.h"

#include <string>

namespace quorvel::gui::soft {

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

class Canvas {
public:
    Canvas(std::int32_t width, std::int32_t height, Rgb background = kWhite)
        : background_(background), surface_(createMemorySurface(nullptr)),
          bitmap_(createBitmap(surface_, width, height)),
          previous_(selectBitmap(surface_, bitmap_)) {
        Brush brush = createBrush(background);
        fillRect(surface_, {0, 0, width, height}, brush);
        deleteBrush(brush);
    }
    ~Canvas() {
        if (pen_) deletePen(selectPen(surface_, previousPen_));
        if (brush_) deleteBrush(selectBrush(surface_, previousBrush_));
        selectBitmap(surface_, previous_);
        deleteBitmap(bitmap_);
        deleteMemorySurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Surface surface() const { return surface_; }
    const Image& image() const { return *bitmapPixels(bitmap_); }
    Rgb at(std::int32_t x, std::int32_t y) const { return image().rgb(x, y); }

    // Rows separated by '\n', without a final one.
    std::string art() const {
        std::string text;
        for (std::int32_t y = 0; y < image().height(); ++y) {
            if (y > 0) text += '\n';
            for (std::int32_t x = 0; x < image().width(); ++x)
                text += image().rgb(x, y) == background_ ? '.' : '#';
        }
        return text;
    }

    // Selects a new pen or brush of that colour, for as long as the canvas lives.
    void usePen(Rgb colour) {
        pen_ = createPen(colour);
        previousPen_ = selectPen(surface_, pen_);
    }
    void useBrush(Rgb colour) {
        brush_ = createBrush(colour);
        previousBrush_ = selectBrush(surface_, brush_);
    }

    // Fills with a brush of that colour, made and deleted around the call.
    void fill(const Box& box, Rgb colour) const {
        Brush brush = createBrush(colour);
        fillRect(surface_, box, brush);
        deleteBrush(brush);
    }

private:
    Rgb background_;
    Surface surface_;
    Bitmap bitmap_;
    Bitmap previous_;
    Pen pen_ = nullptr;
    Pen previousPen_ = nullptr;
    Brush brush_ = nullptr;
    Brush previousBrush_ = nullptr;
};

} // namespace quorvel::gui::soft
