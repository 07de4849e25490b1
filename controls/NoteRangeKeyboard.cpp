/*
 * Holds a low end and a high end as atomic floats from 0.0 to 1.0. endNote maps each end to a note
 * from 0 to keyCount, and every key between the two notes is marked. Marks are laid only while
 * marksLive is set, and attached sets it and re-marks from the stored ends. mouseDown picks the
 * end nearer the pressed key, switches the control's tag to that end's tag, and follows the drag.
 * Each move onto another note stores the new end and tells the listener.
 */
#include "controls/NoteRangeKeyboard.h"

#include "controls/ControlSize.h"
#include "controls/DragTracking.h"
#include "host/Conversions.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {

NoteRangeKeyboard::NoteRangeKeyboard(const Rect& size, ValueListener* listener, std::int32_t lowTag,
                                     std::int32_t highTag, Colour markedWhiteColour,
                                     Colour markedBlackColour, std::int32_t octaveCount)
    : SingleNoteKeyboard(size, listener, lowTag, markedWhiteColour, markedBlackColour, octaveCount),
      lowTag(lowTag), highTag(highTag) {
    // markRange does nothing while marksLive is false, so the ends stored here are marked only
    // when attached calls these again.
    setLow(0.0f);
    setHigh(1.0f);
}

std::int32_t NoteRangeKeyboard::endNote(float value) const {
    // Example: with keyCount 60, a value of 0.5 gives note 30, and a value of 1.2 gives 72, which
    // is cut to 60.
    return std::min(nearestWhole(static_cast<double>(keyCount) * value), keyCount);
}

// The ends may be in either order; min and max walk from the lower note to the higher one. The
// marks are cleared first, so keys that have left the range lose their mark.
void NoteRangeKeyboard::markRange(float one, float other) {
    if (!marksLive.load(std::memory_order_relaxed)) return;
    // Notes past the last key all mark the last key, so the walk stops there.
    const std::int32_t a = endNote(one);
    const std::int32_t z = endNote(other);
    clearMarks();
    for (std::int32_t n = std::min(a, z); n <= std::max(a, z); ++n)
        mark(noteToKeyIndex(n), true);
}

// Marking happens before the store, with the other end read from its stored value. The same
// applies in setHigh.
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

// The base attach makes the offscreen first. Setting marksLive and then re-applying both stored
// ends lays the marks the constructor could not lay.
bool NoteRangeKeyboard::attached(WindowFrame* parent) {
    KeyboardView::attached(parent);
    marksLive.store(true, std::memory_order_relaxed);
    setLow(getLow());
    setHigh(getHigh());
    return true;
}

std::int32_t NoteRangeKeyboard::noteAt(Point point) const {
    const std::int32_t width = usableSide(sizeRect.width());
    const KeyGeometry keys = drawnKeys(octaveCount, width, sizeRect.height());
    // Without key width no key can be hit, so -1 tells the drag to ignore the point.
    if (keys.keyWidth <= 0 || width <= 0) return -1;
    // A drag that leaves the keyboard keeps to its nearest edge.
    const auto onto = [](std::int64_t offset, std::int32_t last) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, 0, last));
    };
    // The subtraction is done in int64 so that far-off points cannot overflow before clamping. x
    // is kept from 0 to width - 1, and y from 0 to the white keys' bottom.
    const Point onBoard{onto(static_cast<std::int64_t>(point.h) - sizeRect.left, width - 1),
                        onto(static_cast<std::int64_t>(point.v) - sizeRect.top, keys.whiteBottom)};
    const std::int32_t position = keyPositionAt(keys, onBoard);
    // No key position means a point right of the last key, which counts as keyCount, the top of
    // the range.
    return position < 0 ? keyCount : keyPositionToNote(position, octaveCount);
}

void NoteRangeKeyboard::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    if ((context->getButtons() & buttons::kLeft) == 0) return;
    const std::int32_t pressed = noteAt(point);
    const std::int32_t lowNote = endNote(getLow());
    const std::int32_t highNote = endNote(getHigh());
    // The end nearer the key pressed; half-way between them goes to the low end.
    const std::int32_t twice = 2 * pressed;
    const bool high = lowNote < highNote ? twice > lowNote + highNote : twice < lowNote + highNote;
    // The tag is set before the drag, so each notification carries the moving end's tag.
    setTag(high ? highTag : lowTag);
    beginGesture();
    trackLeftButton(*this, *context, point, [&](std::int32_t, Point where) {
        const std::int32_t note = noteAt(where);
        // Only a move to another note is a change the listener hears of.
        if (note < 0 || note == endNote(high ? getHigh() : getLow())) return;
        // Example: note 30 of keyCount 60 stores 0.5, which endNote maps back to 30.
        const float end = static_cast<float>(static_cast<double>(note) / keyCount);
        if (high) {
            setHigh(end);
        } else {
            setLow(end);
        }
        notifyListener(context);
    });
    // The gesture ends only after trackLeftButton returns.
    endGesture();
}

} // namespace quorvel
