// A keyboard whose keys are independent switches, each with a tag of its own: a click toggles
// the key under the pointer and tells the listener under that key's tag (twelve scale degrees in
// one control). The value is not used.
#pragma once

#include "controls/KeyboardView.h"

#include <array>
#include <cstdint>

namespace quorvel {

class NoteToggleKeyboard : public KeyboardView {
public:
    // keyTags holds 12 tags per octave, by key position (null: all 0); the control's tag starts
    // as the first of them. Every key starts off.
    NoteToggleKeyboard(const Rect& size, ValueListener* listener, const std::int32_t* keyTags,
                       Colour markedWhiteColour, Colour markedBlackColour,
                       std::int32_t octaveCount);

    void draw(PaintContext* context) override;
    // Any button toggles the key under the pointer; no drag follows.
    void mouseDown(PaintContext* context, Point point) override;

    // On above 0.5, as switchedOn reads a switch. Any thread (an editor's parameterChanged).
    // Positions outside the keyboard are ignored.
    virtual void setKeyState(float value, std::int32_t position);
    // 1.0 or 0.0; 0.0 outside the keyboard.
    virtual float getKeyState(std::int32_t position) const;

    std::int32_t keyPositionCount() const { return 12 * octaveCount; }

private:
    // The key position under point (parent coordinates), or -1.
    std::int32_t keyAt(Point point) const;

    std::array<std::int32_t, kMaxKeyPositions> keyTags{};
    KeyStates keyStates{};
};

} // namespace quorvel
