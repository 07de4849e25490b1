// Where the envelope view puts its curve and handles: small functions of the view's size and
// the four envelope values, shared by drawing, the mouse and the tests. Coordinates are
// relative to the view's top-left corner.
#pragma once

#include "widgets/Geometry.h"

#include <cstdint>

namespace quorvel {

struct EnvelopeValues {
    float attack = 1.0f;
    float decay = 1.0f;
    float sustain = 0.5f;
    float release = 1.0f;
    friend constexpr bool operator==(const EnvelopeValues&, const EnvelopeValues&) = default;
};

// The corners of the curve. A full attack, decay or release spans a quarter of the width; the
// sustain level is measured up from the bottom edge.
struct EnvelopeShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t segmentWidth = 0;
    std::int32_t sustainHeight = 0;
    Point start;
    Point peak;
    Point decayEnd;
    Point releaseStart;
    Point end;
};

EnvelopeShape envelopeShape(std::int32_t width, std::int32_t height, const EnvelopeValues& values);

// The handles that can be dragged; the start and end of the curve stay where they are.
enum class EnvelopeHandle { none, peak, decayEnd, releaseStart };

// The rectangles handed to fillRect for the five handle boxes (fillRect leaves out the left and
// top edges), each keeping its 5 x 5 box inside the view at the edges.
struct EnvelopeHandleBoxes {
    Rect start;
    Rect peak;
    Rect decayEnd;
    Rect releaseStart;
    Rect end;
};
EnvelopeHandleBoxes envelopeHandleBoxes(const EnvelopeShape& shape);

// The handle a press at point grabs, edges included. Where boxes overlap the release start
// wins over the decay end, and the decay end over the peak, so a handle lying under another
// can still be pulled out from under it.
EnvelopeHandle envelopeHandleAt(const EnvelopeShape& shape, Point point);

} // namespace quorvel
