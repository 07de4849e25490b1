#include "controls/NoteRangeKeyboard.h"

#include "controls/DragTracking.h"
#include "host/Conversions.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

NoteRangeKeyboard::NoteRangeKeyboard(const Rect& size, ValueListener* listener, std::int32_t lowTag,
                                     std::int32_t highTag, Colour markedWhiteColour,
                                     Colour markedBlackColour, std::int32_t octaveCount)
    : SingleNoteKeyboard(size, listener, lowTag, markedWhiteColour, markedBlackColour, octaveCount),
      lowTag(lowTag), highTag(highTag) {
    setLow(0.0f);
    setHigh(1.0f);
}

void NoteRangeKeyboard::markRange(float one, float other) {
    if (!marksLive.load(std::memory_order_relaxed)) return;
    // Notes past the last key all mark the last key, so the walk stops there.
    const auto note = [this](float v) {
        return std::min(nearestWhole(static_cast<double>(keyCount) * v), keyCount);
    };
    const std::int32_t a = note(one);
    const std::int32_t z = note(other);
    clearMarks();
    for (std::int32_t n = std::min(a, z); n <= std::max(a, z); ++n)
        mark(noteToKeyIndex(n), true);
}

void NoteRangeKeyboard::setLow(float v) {
    markRange(v, getHigh());
    lowValue.store(v, std::memory_order_relaxed);
    setDirty(true);
}

void NoteRangeKeyboard::setHigh(float v) {
    markRange(v, getLow());
    highValue.store(v, std::memory_order_relaxed);
    setDirty(true);
}

bool NoteRangeKeyboard::attached(WindowFrame* parent) {
    KeyboardView::attached(parent);
    marksLive.store(true, std::memory_order_relaxed);
    setLow(getLow());
    setHigh(getHigh());
    return true;
}

void NoteRangeKeyboard::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    if ((context->getButtons() & buttons::kLeft) == 0) return;
    // Ends and pixels in 64 bits: the ends are stored as given, however large.
    const double travel = sizeRect.width() - 4.0;
    const double start = sizeRect.left + 2.0;
    const auto pixel = [&](float end) {
        return static_cast<std::int64_t>(truncateToInt32(travel * end)) + sizeRect.left + 2;
    };
    const std::int64_t lowX = pixel(getLow());
    const std::int64_t highX = pixel(getHigh());
    // The end nearer the press; half-way between them goes to the end on the left.
    const bool high =
        lowX < highX ? point.h > highX + (lowX - highX) / 2 : point.h < lowX + (highX - lowX) / 2;
    setTag(high ? highTag : lowTag);
    beginGesture();
    trackLeftButton(*this, *context, point, [&](std::int32_t, Point where) {
        const double share = fractionOf(where.h - start, travel);
        if (std::isnan(share)) return;
        const float end = static_cast<float>(std::clamp(share, 0.0, 1.0));
        if (high) {
            setHigh(end);
        } else {
            setLow(end);
        }
        if (listener != nullptr) {
            setDirty(true);
            notifyListener(context);
        }
    });
    endGesture();
}

} // namespace quorvel
