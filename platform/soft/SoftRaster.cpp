#include "platform/soft/SoftRaster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvel::gui::soft {

Image::Image(std::int32_t width, std::int32_t height, Pixel fill) {
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPixels) return;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
}

void Image::fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, Pixel colour) {
    assert(y >= 0 && y < height_ && x0 >= 0 && x1 <= width_);
    if (x0 < x1) std::fill(row(y) + x0, row(y) + x1, colour);
}

bool isEmpty(const Box& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

Box intersection(const Box& first, const Box& second) {
    return {std::max(first.left, second.left), std::max(first.top, second.top),
            std::min(first.right, second.right), std::min(first.bottom, second.bottom)};
}

Box unionOf(const Box& first, const Box& second) {
    if (isEmpty(first)) return second;
    if (isEmpty(second)) return first;
    return {std::min(first.left, second.left), std::min(first.top, second.top),
            std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
}

void fillBox(Image& image, const Box& box, Pixel colour) {
    // A box given the other way round covers its left (greater) coordinate and leaves out its
    // right one, as GDI fills it.
    const auto from = [](std::int32_t first, std::int32_t second) {
        return first <= second ? first : second + 1;
    };
    const auto to = [](std::int32_t first, std::int32_t second) {
        return first <= second ? second : first + 1;
    };
    const Box ordered{from(box.left, box.right), from(box.top, box.bottom), to(box.left, box.right),
                      to(box.top, box.bottom)};
    const Box clipped = intersection(ordered, image.bounds());
    if (isEmpty(clipped)) return;
    for (std::int32_t y = clipped.top; y < clipped.bottom; ++y)
        image.fillSpan(y, clipped.left, clipped.right, colour);
}

namespace {

// A span of one row clipped to the image (x1 exclusive); rows outside are dropped.
void clippedSpan(Image& image, std::int32_t y, std::int32_t x0, std::int32_t x1, Pixel colour) {
    const std::int32_t first = std::max(x0, 0);
    const std::int32_t end = std::min(x1, image.width());
    if (y >= 0 && y < image.height() && first < end) image.fillSpan(y, first, end, colour);
}

// The octants GDI counts clockwise from the positive x axis (y grows downwards). Lines in
// octants 3, 5, 6 and 8 step their minor axis one pixel earlier on a tie, which is what makes
// a line and its reverse cover different pixels, exactly as GDI draws them.
bool takesBias(std::int64_t dx, std::int64_t dy) {
    int octant;
    if (dy > 0)
        octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
    else
        octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
    return octant == 3 || octant == 5 || octant == 6 || octant == 8;
}

// Products of coordinates and step counts outgrow 64 bits.
using Wide = __int128;
Wide wide(std::int64_t value) {
    return value;
}

std::int64_t ceilingDivide(Wide numerator, std::int64_t denominator) {
    const Wide quotient = numerator / denominator;
    return static_cast<std::int64_t>(quotient * denominator < numerator ? quotient + 1 : quotient);
}

std::int64_t floorDivide(Wide numerator, std::int64_t denominator) {
    const Wide quotient = numerator / denominator;
    return static_cast<std::int64_t>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

} // namespace

void drawLine(Image& image, Pos from, Pos to, Pixel colour) {
    if (from == to || image.empty()) return;
    if (from.y == to.y) {
        // Right to left covers from.x down to to.x + 1.
        const std::int32_t x0 = from.x < to.x ? from.x : to.x + 1;
        const std::int32_t x1 = from.x < to.x ? to.x : from.x + 1;
        clippedSpan(image, from.y, x0, x1, colour);
        return;
    }
    if (from.x == to.x) {
        const std::int32_t y0 = std::max(from.y < to.y ? from.y : to.y + 1, 0);
        const std::int32_t y1 = std::min(from.y < to.y ? to.y : from.y + 1, image.height());
        if (from.x < 0 || from.x >= image.width()) return;
        for (std::int32_t y = y0; y < y1; ++y)
            image.set(from.x, y, colour);
        return;
    }
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const std::int64_t bias = takesBias(dx, dy) ? 1 : 0;
    const bool xMajor = std::llabs(dx) > std::llabs(dy);
    const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    // Step i puts a pixel at major coordinate along + i * alongStep and minor coordinate
    // across + k(i) * acrossStep.
    const std::int64_t along = xMajor ? from.x : from.y;
    const std::int64_t alongStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t alongLimit = xMajor ? image.width() : image.height();
    const std::int64_t acrossStep = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const std::int64_t acrossLimit = xMajor ? image.height() : image.width();

    // Clipped once: only the steps whose major coordinate lies in the image are walked, from
    // the state the walk has there. After i steps the minor coordinate has moved
    // k(i) = ceil((2 minor i - major + bias) / (2 major)) times.
    std::int64_t first = 0;
    std::int64_t end = major;
    if (alongStep > 0) {
        first = std::max<std::int64_t>(first, -along);
        end = std::min(end, alongLimit - along);
    } else {
        first = std::max(first, along - alongLimit + 1);
        end = std::min(end, along + 1);
    }
    if (first >= end) return;
    const std::int64_t moved = ceilingDivide(wide(2 * minor) * first - major + bias, 2 * major);
    std::int64_t error = static_cast<std::int64_t>(2 * minor - major + wide(2 * minor) * first -
                                                   wide(2 * major) * moved);
    std::int64_t a = along + alongStep * first;
    std::int64_t b = (xMajor ? from.y : from.x) + acrossStep * moved;
    for (std::int64_t step = first; step < end; ++step) {
        if (b >= 0 && b < acrossLimit) {
            if (xMajor)
                image.set(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), colour);
            else
                image.set(static_cast<std::int32_t>(b), static_cast<std::int32_t>(a), colour);
        }
        if (error + bias > 0) {
            b += acrossStep;
            error += 2 * minor - 2 * major;
        } else {
            error += 2 * minor;
        }
        a += alongStep;
    }
}

namespace {

// One polygon edge walked a row at a time from its top vertex, with the integer stepping of the
// classic X scan converter that GDI's polygon regions use: x is the first pixel inside for a
// left edge and the first pixel outside for a right edge.
struct PolygonEdge {
    std::int32_t top = 0;  // first row
    std::int32_t last = 0; // last row
    std::int32_t x = 0;
    std::int64_t decision = 0;
    std::int32_t slope = 0;    // whole pixels per row
    std::int32_t slopeOne = 0; // slope and one more pixel outwards
    std::int64_t bigStep = 0;
    std::int64_t smallStep = 0;
    std::int32_t origin = 0; // x at the top row
    std::int64_t twiceHeight = 0;

    PolygonEdge() = default;
    PolygonEdge(Pos upper, Pos lower)
        : top(upper.y), last(lower.y - 1), x(upper.x), origin(upper.x) {
        const std::int64_t dy = std::int64_t{lower.y} - upper.y;
        twiceHeight = 2 * dy;
        const std::int64_t dx = std::int64_t{lower.x} - upper.x;
        slope = static_cast<std::int32_t>(dx / dy);
        if (dx < 0) {
            slopeOne = slope - 1;
            bigStep = -2 * dx + 2 * dy * slopeOne;
            smallStep = -2 * dx + 2 * dy * slope;
            decision = 2 * slope * dy - 2 * dx - 2 * dy;
        } else {
            slopeOne = slope + 1;
            bigStep = 2 * dx - 2 * dy * slopeOne;
            smallStep = 2 * dx - 2 * dy * slope;
            decision = -2 * slope * dy + 2 * dx;
        }
    }

    void nextRow() {
        const bool big = slopeOne > 0 ? decision > 0 : decision >= 0;
        x += big ? slopeOne : slope;
        decision += big ? bigStep : smallStep;
    }

    // The state `rows` rows below the top, as that many nextRow calls leave it: each row adds
    // the remainder smallStep to the decision, and every big step takes twiceHeight off it.
    void skipRows(std::int64_t rows) {
        const Wide remainder = wide(smallStep) * rows;
        if (slopeOne > 0) {
            const std::int64_t big = ceilingDivide(remainder, twiceHeight);
            x = static_cast<std::int32_t>(origin + wide(slope) * rows + big);
            decision = static_cast<std::int64_t>(remainder + smallStep - wide(twiceHeight) * big);
        } else {
            const std::int64_t big = floorDivide(remainder, twiceHeight);
            x = static_cast<std::int32_t>(origin + wide(slope) * rows - big);
            decision = static_cast<std::int64_t>(remainder + smallStep - twiceHeight -
                                                 wide(twiceHeight) * big);
        }
    }
};

// Small polygons are scanned without touching the heap.
template <typename T, std::size_t N> class ScratchArray {
public:
    explicit ScratchArray(std::size_t size) : size_(size) {
        if (size > N) heap_.resize(size);
    }
    T* data() { return size_ > N ? heap_.data() : local_.data(); }
    T& operator[](std::size_t index) { return data()[index]; }

private:
    std::size_t size_;
    std::array<T, N> local_{};
    std::vector<T> heap_;
};

} // namespace

void fillPolygon(Image& image, const Pos* points, std::int32_t count, Pixel colour) {
    if (!points || count < 2 || image.empty()) return;
    ScratchArray<PolygonEdge, 32> edges{static_cast<std::size_t>(count)};
    std::size_t edgeCount = 0;
    std::int32_t firstRow = INT32_MAX;
    std::int32_t endRow = INT32_MIN;
    for (std::int32_t index = 0; index < count; ++index) {
        const Pos previous = points[index == 0 ? count - 1 : index - 1];
        const Pos current = points[index];
        if (previous.y == current.y) continue; // horizontal edges bound no row
        const Pos upper = previous.y < current.y ? previous : current;
        const Pos lower = previous.y < current.y ? current : previous;
        edges[edgeCount++] = PolygonEdge(upper, lower);
        firstRow = std::min(firstRow, upper.y);
        endRow = std::max(endRow, lower.y);
    }
    if (edgeCount == 0) return;
    endRow = std::min(endRow, image.height());

    // Rows above the image are skipped, not walked.
    const std::int32_t startRow = std::max(firstRow, 0);
    for (std::size_t index = 0; index < edgeCount; ++index) {
        PolygonEdge& edge = edges[index];
        if (edge.top < startRow && edge.last >= startRow)
            edge.skipRows(std::int64_t{startRow} - edge.top);
    }
    ScratchArray<std::int32_t, 32> crossings{edgeCount};
    for (std::int32_t y = startRow; y < endRow; ++y) {
        std::size_t crossingCount = 0;
        for (std::size_t index = 0; index < edgeCount; ++index) {
            PolygonEdge& edge = edges[index];
            if (y < edge.top || y > edge.last) continue;
            crossings[crossingCount++] = edge.x;
            if (y < edge.last) edge.nextRow();
        }
        std::sort(crossings.data(), crossings.data() + crossingCount);
        for (std::size_t pair = 0; pair + 1 < crossingCount; pair += 2)
            clippedSpan(image, y, crossings[pair], crossings[pair + 1], colour);
    }
}

void fillEllipse(Image& image, const Box& box, Pixel colour) {
    const std::int32_t left = std::min(box.left, box.right);
    const std::int32_t right = std::max(box.left, box.right);
    const std::int32_t top = std::min(box.top, box.bottom);
    const std::int32_t bottom = std::max(box.top, box.bottom);
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    // Larger ellipses than a region can describe are not drawn (GDI fails to make the region).
    constexpr std::int64_t kLargestEllipse = std::int64_t{1} << 16;
    if (width == 0 || height == 0 || image.empty()) return;
    if (width > kLargestEllipse || height > kLargestEllipse) return;
    if (width <= 2 || height <= 2) {
        // Too small to round: GDI fills the rectangle without its right column and bottom row.
        fillBox(image, {left, top, right - 1, bottom - 1}, colour);
        return;
    }
    if (isEmpty(intersection({left, top, right, bottom}, image.bounds()))) return;

    // The inset of each row from the left and right edges, found by the integer ellipse walk
    // (Zingl's algorithm) down the lower half; the upper half mirrors it. The middle row is the
    // full width. A tall, narrow ellipse ends its walk before the last rows: they stay empty.
    const std::int64_t a = width - 1;
    const std::int64_t b = height - 1;
    const auto emptyRow = static_cast<std::int32_t>(width);
    std::vector<std::int32_t> inset(std::size_t(height) + 2, emptyRow);
    inset[std::size_t(height / 2)] = 0;
    std::int64_t xStep = 4 * b * b * (1 - a);
    std::int64_t yStep = 4 * a * a * (1 + b % 2);
    std::int64_t error = xStep + yStep + a * a * (b % 2);
    std::int64_t x = 0;
    std::int64_t row = height / 2;
    while (x <= width / 2) {
        const std::int64_t doubled = 2 * error;
        if (doubled >= xStep) {
            ++x;
            xStep += 8 * b * b;
            error += xStep;
        }
        if (doubled <= yStep) {
            ++row;
            yStep += 8 * a * a;
            error += yStep;
            if (row < height) inset[std::size_t(row)] = static_cast<std::int32_t>(x);
        }
    }
    for (std::int64_t index = 0; index < height / 2; ++index)
        inset[std::size_t(index)] = inset[std::size_t(b - index)];
    const std::int64_t firstRow = std::max<std::int64_t>(0, -std::int64_t{top});
    const std::int64_t endRow = std::min<std::int64_t>(height, std::int64_t{image.height()} - top);
    for (std::int64_t index = firstRow; index < endRow; ++index) {
        const std::int32_t y = static_cast<std::int32_t>(top + index);
        const std::int32_t margin = inset[std::size_t(index)];
        if (margin < emptyRow) clippedSpan(image, y, left + margin, right - margin, colour);
    }
}

namespace {

struct BlockCopy {
    Box target; // clipped, in target coordinates
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
};

// The part of the block inside both images, or an empty target box.
BlockCopy clipBlock(const Image& target, const Box& to, const Image& source, Pos from) {
    const std::int64_t width = std::int64_t{to.right} - to.left;
    const std::int64_t height = std::int64_t{to.bottom} - to.top;
    if (width <= 0 || height <= 0) return {};
    const std::int64_t shiftX = std::int64_t{to.left} - from.x;
    const std::int64_t shiftY = std::int64_t{to.top} - from.y;
    auto clamp = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    Box clipped = intersection(to, target.bounds());
    clipped = intersection(clipped, {clamp(shiftX), clamp(shiftY), clamp(source.width() + shiftX),
                                     clamp(source.height() + shiftY)});
    if (isEmpty(clipped)) return {};
    return {clipped, static_cast<std::int32_t>(clipped.left - shiftX),
            static_cast<std::int32_t>(clipped.top - shiftY)};
}

template <typename RowCopy>
void copyRows(Image& target, const Box& to, const Image& source, Pos from, RowCopy copyRow) {
    const BlockCopy block = clipBlock(target, to, source, from);
    if (isEmpty(block.target)) return;
    const Image* origin = &source;
    Image overlapCopy;
    if (&source == &target) {
        // A block moved within one image reads what it has not yet overwritten.
        overlapCopy = source;
        origin = &overlapCopy;
    }
    const std::int32_t width = block.target.right - block.target.left;
    for (std::int32_t row = 0; row < block.target.bottom - block.target.top; ++row)
        copyRow(target.row(block.target.top + row) + block.target.left,
                origin->row(block.sourceY + row) + block.sourceX, width);
}

} // namespace

void copyBlock(Image& target, const Box& to, const Image& source, Pos from) {
    copyRows(target, to, source, from, [](Pixel* out, const Pixel* in, std::int32_t width) {
        std::memcpy(out, in, std::size_t(width) * sizeof(Pixel));
    });
}

void copyKeyed(Image& target, const Box& to, const Image& source, Pos from, Pixel key) {
    copyRows(target, to, source, from, [key](Pixel* out, const Pixel* in, std::int32_t width) {
        for (std::int32_t x = 0; x < width; ++x)
            if (in[x] != key) out[x] = in[x];
    });
}

void fillMask(Image& image, const Box& clip, Pos origin, const std::uint8_t* bits,
              std::int32_t pitch, std::int32_t width, std::int32_t height, Pixel colour) {
    if (!bits || width <= 0 || height <= 0) return;
    const Box area = intersection(intersection(clip, image.bounds()),
                                  {origin.x, origin.y, origin.x + width, origin.y + height});
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* maskRow = bits + std::ptrdiff_t(y - origin.y) * pitch;
        Pixel* out = image.row(y);
        for (std::int32_t x = area.left; x < area.right; ++x) {
            const std::int32_t column = x - origin.x;
            if (maskRow[column >> 3] & (0x80 >> (column & 7))) out[x] = colour;
        }
    }
}

} // namespace quorvel::gui::soft
