// An off-screen image a control composes into before copying it to the window in one block.
// User-interface thread only.
#pragma once

#include "widgets/PaintContext.h"

namespace quorvel {

class MemoryPaintContext : public PaintContext {
public:
    // A width x height image in the format of the frame's window (of the screen without one),
    // filled and outlined in colour. When the surface or its image cannot be made, the context
    // draws nothing and copies nothing.
    MemoryPaintContext(WindowFrame* frame, std::int32_t width, std::int32_t height, Colour colour);
    ~MemoryPaintContext() override;

    // Copies rect's width and height from source of this image to rect's top-left in target.
    void copyTo(PaintContext& target, const Rect& rect, Point source) const;

    std::int32_t width() const { return imageWidth; }
    std::int32_t height() const { return imageHeight; }
    Colour backgroundColour() const { return background; }

private:
    std::int32_t imageWidth;
    std::int32_t imageHeight;
    Colour background;
    gui::Surface memorySurface = nullptr;
    gui::Bitmap image = nullptr;
    gui::Bitmap previousImage = nullptr;
};

} // namespace quorvel
