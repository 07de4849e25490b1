#include "plugins/sorvane/EnvelopeGeometry.h"

#include "host/Conversions.h"

namespace quorvel {

namespace {

// Products are formed in double from the float and truncated toward zero.
std::int32_t scaled(std::int32_t length, float value) {
    return truncateToInt32(static_cast<double>(length) * value);
}

// Rows of a box around a corner at height v, kept inside the view at the top and bottom.
void rowsAround(const EnvelopeShape& shape, std::int32_t v, std::int32_t& top,
                std::int32_t& bottom) {
    if (v <= 1) {
        top = -1;
        bottom = 5;
    } else if (v > shape.height - 2) {
        top = shape.height - 6;
        bottom = shape.height;
    } else {
        top = v - 3;
        bottom = v + 3;
    }
}

// The box around the decay end or release start; the release start moves left at the right
// edge so its box stays inside.
Rect sustainCornerBox(const EnvelopeShape& shape, Point corner, bool atRightEdgeMovesLeft) {
    Rect box{corner.h - 3, 0, corner.h + 3, 0};
    if (atRightEdgeMovesLeft && corner.h > shape.width - 2) {
        box.left -= 3;
        box.right -= 3;
    }
    rowsAround(shape, corner.v, box.top, box.bottom);
    return box;
}

} // namespace

EnvelopeShape envelopeShape(std::int32_t width, std::int32_t height, const EnvelopeValues& values) {
    EnvelopeShape shape;
    shape.width = width;
    shape.height = height;
    shape.segmentWidth = width / 4;
    shape.sustainHeight = scaled(height, values.sustain);
    shape.start = {0, height};
    shape.peak = {scaled(shape.segmentWidth, values.attack), 0};
    const std::int32_t sustainRow = height - shape.sustainHeight;
    shape.decayEnd = {shape.peak.h + scaled(shape.segmentWidth, values.decay), sustainRow};
    shape.releaseStart = {width - scaled(shape.segmentWidth, values.release), sustainRow};
    shape.end = {width - 1, height - 1};
    return shape;
}

EnvelopeHandleBoxes envelopeHandleBoxes(const EnvelopeShape& shape) {
    const std::int32_t w = shape.width;
    const std::int32_t h = shape.height;
    const Point peak = shape.peak;
    EnvelopeHandleBoxes boxes;
    boxes.start = {-1, h - 6, 5, h};
    boxes.peak = peak.h > 1 ? Rect{peak.h - 3, -1, peak.h + 3, 5} : Rect{-1, -1, 5, 5};
    boxes.decayEnd = sustainCornerBox(shape, shape.decayEnd, false);
    boxes.releaseStart = sustainCornerBox(shape, shape.releaseStart, true);
    boxes.end = {w - 6, h - 6, w, h};
    return boxes;
}

EnvelopeHandle envelopeHandleAt(const EnvelopeShape& shape, Point point) {
    Rect peak{shape.peak.h - 3, -1, shape.peak.h + 3, 5};
    if (shape.peak.h < 2) peak = {0, -1, 6, 5};
    if (sustainCornerBox(shape, shape.releaseStart, true).containsWithEdges(point))
        return EnvelopeHandle::releaseStart;
    if (sustainCornerBox(shape, shape.decayEnd, false).containsWithEdges(point))
        return EnvelopeHandle::decayEnd;
    if (peak.containsWithEdges(point)) return EnvelopeHandle::peak;
    return EnvelopeHandle::none;
}

} // namespace quorvel
