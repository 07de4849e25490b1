/*
 * Keeps one marked key in atomic key states, and those states follow the value only while the
 * keyboard is attached. setValue unmarks the old value's key and marks the new one, attached
 * clears the states and marks them afresh, and detached clears them. draw hands the states to the
 * base only while marks are live, and a left drag feeds takeValue, so the mark moves with the
 * drag.
 */
#include "controls/SingleNoteKeyboard.h"

#include "controls/DragTracking.h"
#include "host/Conversions.h"

namespace quorvel {

SingleNoteKeyboard::SingleNoteKeyboard(const Rect& size, ValueListener* listener, std::int32_t tag,
                                       Colour markedWhiteColour, Colour markedBlackColour,
                                       std::int32_t octaveCount)
    : KeyboardView(size, listener, markedWhiteColour, markedBlackColour, octaveCount),
      keyCount(noteKeyCount(octaveCount)) {
    setTag(tag);
}

std::int32_t SingleNoteKeyboard::noteToKeyIndex(std::int32_t note) const {
    return noteToKeyPosition(note, octaveCount);
}

std::int32_t SingleNoteKeyboard::noteOf(float v) const {
    // For example, keyCount 24 and v = 0.5 give 12.0, which is note 12; v = 1.0 gives 24, one past
    // note 23.
    return truncateToInt32(static_cast<double>(keyCount) * v);
}

bool SingleNoteKeyboard::isMarked(std::int32_t position) const {
    if (position < 0 || position >= kMaxKeyPositions) return false;
    return keyStates[position].load(std::memory_order_relaxed) != 0;
}

void SingleNoteKeyboard::clearMarks() {
    for (auto& state : keyStates)
        state.store(0, std::memory_order_relaxed);
}

void SingleNoteKeyboard::mark(std::int32_t position, bool on) {
    // The position must lie in 0 to kMaxKeyPositions - 1; callers pass what noteToKeyIndex
    // returns.
    keyStates[position].store(on ? 1 : 0, std::memory_order_relaxed);
}

void SingleNoteKeyboard::setValue(float newValue) {
    if (marksLive.load(std::memory_order_relaxed)) {
        // The old key is cleared before the new one is marked, so when both values fall on one
        // key, that key stays marked.
        mark(noteToKeyIndex(noteOf(getValue())), false);
        mark(noteToKeyIndex(noteOf(newValue)), true);
    }
    ValueWidget::setValue(newValue);
}

bool SingleNoteKeyboard::attached(WindowFrame* parent) {
    KeyboardView::attached(parent);
    // The marks are cleared only on the first attach since a detach; setValue below then marks the
    // current value's key.
    if (!marksLive.load(std::memory_order_relaxed)) {
        clearMarks();
        marksLive.store(true, std::memory_order_relaxed);
    }
    setValue(getValue());
    return true;
}

bool SingleNoteKeyboard::detached(WindowFrame* parent) {
    // Turning the marks off first makes setValue and draw skip the states from here on.
    marksLive.store(false, std::memory_order_relaxed);
    clearMarks();
    return KeyboardView::detached(parent);
}

void SingleNoteKeyboard::draw(PaintContext* context) {
    if (marksLive.load(std::memory_order_relaxed)) drawWith(context, &keyStates);
}

void SingleNoteKeyboard::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    const std::int32_t pressButtons = context->getButtons();
    // The reset goes through setValue, so the mark moves to the default's key with it.
    if (resetOnGesture(context, pressButtons, true)) return;
    if ((pressButtons & buttons::kLeft) == 0) return;
    beginGesture();
    trackLeftButton(*this, *context, point, [&](std::int32_t, Point where) {
        takeValue(context, fractionOf(static_cast<double>(where.h) - sizeRect.left - 2,
                                      sizeRect.width() - 4.0));
    });
    endGesture();
}

} // namespace quorvel
