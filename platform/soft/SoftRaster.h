// The rasteriser: every primitive clips once against the image (or a given clip box) and then
// writes whole row spans. Pixel rules are those of GDI: right and bottom edges excluded, a line
// without its end point, polygons and ellipses with the interior convention of a null pen.
#pragma once

#include "platform/soft/SoftImage.h"

#include <cstdint>

namespace quorvel::gui::soft {

bool isEmpty(const Box& box);
Box intersection(const Box& first, const Box& second);
Box unionOf(const Box& first, const Box& second); // an empty box adds nothing

// Columns left to right - 1 and rows top to bottom - 1.
void fillBox(Image& image, const Box& box, Pixel colour);
// A one-pixel line from `from` to `to`, `to` itself not drawn, stepping as GDI's Bresenham does.
void drawLine(Image& image, Pos from, Pos to, Pixel colour);
// The interior of the polygon by the alternate (even-odd) rule: left edges in, right edges out,
// top rows in, bottom rows out.
void fillPolygon(Image& image, const Pos* points, std::int32_t count, Pixel colour);
// The ellipse inscribed in box without outline, right column and bottom row excluded.
void fillEllipse(Image& image, const Box& box, Pixel colour);
// The (to.right - to.left) x (to.bottom - to.top) block of source at `from` to to's top-left
// corner; only pixels inside both images are touched. Source and target may be one image.
void copyBlock(Image& target, const Box& to, const Image& source, Pos from);
// As copyBlock, leaving target pixels where the source pixel equals key.
void copyKeyed(Image& target, const Box& to, const Image& source, Pos from, Pixel key);
// Sets the pixels of a one-bit mask (most significant bit first, `pitch` bytes a row) whose top
// left lies at `origin`, inside clip only.
void fillMask(Image& image, const Box& clip, Pos origin, const std::uint8_t* bits,
              std::int32_t pitch, std::int32_t width, std::int32_t height, Pixel colour);

} // namespace quorvel::gui::soft
