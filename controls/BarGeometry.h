// Where the bar of a bar slider lies inside its control, as a function of the style, the
// control's width and height and the value; empty when no bar shows. The rectangles follow the
// fill convention of PaintContext::fillRect (the outer rows and columns are not filled).
#pragma once

#include "widgets/Geometry.h"

#include <cstdint>
#include <optional>

namespace quorvel {

// Grows from the origin the style names (left, right, bottom or top) with the value.
std::optional<Rect> barRect(std::int32_t style, std::int32_t width, std::int32_t height,
                            float value);
// As barRect, but horizontal with origin right fills from the value's position to the right end.
std::optional<Rect> remainderBarRect(std::int32_t style, std::int32_t width, std::int32_t height,
                                     float value);
// Grows from the middle: right (horizontal) or up (vertical) above 0.5, the other way below;
// nothing at 0.5.
std::optional<Rect> centredBarRect(std::int32_t style, std::int32_t width, std::int32_t height,
                                   float value);

} // namespace quorvel
