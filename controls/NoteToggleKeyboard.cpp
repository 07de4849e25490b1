/*
 * Gives each of the keyboard's key positions its own tag and an atomic on/off state that draw
 * passes to the base class for marking. setKeyState and getKeyState check the position against the
 * keyboard's own count. mouseDown finds the key under the pointer, checking black keys before
 * white, and flips its state. It then switches the control's tag to that key's tag, redraws at
 * once, and notifies the listener.
 */
#include "controls/NoteToggleKeyboard.h"

#include "host/Conversions.h"

#include <algorithm>

namespace quorvel {

NoteToggleKeyboard::NoteToggleKeyboard(const Rect& size, ValueListener* listener,
                                       const std::int32_t* tags, Colour markedWhiteColour,
                                       Colour markedBlackColour, std::int32_t octaveCount)
    : KeyboardView(size, listener, markedWhiteColour, markedBlackColour, octaveCount) {
    // Only as many tags as the caller's octave count promises, and no more than there are keys.
    const std::int32_t given = 12 * std::clamp(octaveCount, 0, kMaxOctaves);
    if (tags != nullptr) std::copy(tags, tags + given, keyTags.begin());
    setTag(keyTags[0]);
}

void NoteToggleKeyboard::draw(PaintContext* context) {
    drawWith(context, &keyStates);
}

// Positions from 12 × octaveCount up are ignored. octaveCount has already been limited by
// KeyboardView.
void NoteToggleKeyboard::setKeyState(float value, std::int32_t position) {
    if (position < 0 || position >= keyPositionCount()) return;
    keyStates[position].store(switchedOn(value) ? 1 : 0, std::memory_order_relaxed);
    setDirty(true);
}

float NoteToggleKeyboard::getKeyState(std::int32_t position) const {
    if (position < 0 || position >= keyPositionCount()) return 0.0f;
    return keyStates[position].load(std::memory_order_relaxed) != 0 ? 1.0f : 0.0f;
}

std::int32_t NoteToggleKeyboard::keyAt(Point point) const {
    // Hit testing uses pressedKeys, not the drawn geometry, at the control's full size. shifted
    // moves each key into parent coordinates.
    const KeyGeometry keys = pressedKeys(octaveCount, sizeRect.width(), sizeRect.height());
    const auto shifted = [this](Rect key) {
        return Rect{wrappingAdd(key.left, sizeRect.left), wrappingAdd(key.top, sizeRect.top),
                    wrappingAdd(key.right, sizeRect.left), wrappingAdd(key.bottom, sizeRect.top)};
    };
    // Black keys lie on top of the white ones.
    std::int32_t found = -1;
    forEachBlackKey(keys, [&](std::int32_t black, const Rect& key) {
        if (!shifted(key).contains(point)) return false;
        found = keys.whiteCount + black;
        return true;
    });
    // White keys are searched only when no black key was hit. The first match wins.
    for (std::int32_t i = 0; found < 0 && i < keys.whiteCount; ++i)
        if (shifted(whiteKeyRect(keys, i)).contains(point)) found = i;
    return found;
}

void NoteToggleKeyboard::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled()) return;
    const std::int32_t position = keyAt(point);
    if (position < 0) return;
    std::atomic<std::uint8_t>& state = keyStates[position];
    // Toggles between 0 and 1 whatever non-zero value was stored.
    state.store(state.load(std::memory_order_relaxed) != 0 ? 0 : 1, std::memory_order_relaxed);
    // The listener reads the tag of the key that was clicked.
    setTag(keyTags[position]);
    setDirty(true);
    runIdle();
    // The value does not change, so the listener is told without the dirty test.
    notifyListener(context);
}

} // namespace quorvel
