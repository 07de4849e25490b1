// A keyboard that marks the one key its value points at (value × key count, truncated) and sets
// it by dragging along the keys. The base of the range keyboard.
#pragma once

#include "controls/KeyboardView.h"

#include <cstdint>

namespace quorvel {

class SingleNoteKeyboard : public KeyboardView {
public:
    SingleNoteKeyboard(const Rect& size, ValueListener* listener, std::int32_t tag,
                       Colour markedWhiteColour, Colour markedBlackColour,
                       std::int32_t octaveCount);

    void draw(PaintContext* context) override;
    // Moves the mark with the value while attached. Any thread (an editor's parameterChanged).
    void setValue(float newValue) override;
    // Left drag follows the pointer; control-left or the right button alone restore the default.
    void mouseDown(PaintContext* context, Point point) override;
    // Marks the keys from the value anew.
    bool attached(WindowFrame* parent) override;
    bool detached(WindowFrame* parent) override;

    // The state position of a note; outside the keyboard, the last key's.
    virtual std::int32_t noteToKeyIndex(std::int32_t note) const;

    std::int32_t getKeyCount() const { return keyCount; }
    // Whether the key at a state position is marked; false outside the keyboard or unattached.
    bool isMarked(std::int32_t position) const;

protected:
    // The note a value stands for: keyCount × value, truncated.
    std::int32_t noteOf(float value) const;
    void clearMarks();
    void mark(std::int32_t position, bool on);

    std::int32_t keyCount;
    // Marks are kept while attached; before that, and after, nothing is marked.
    std::atomic<bool> marksLive{false};
    KeyStates keyStates{};
};

} // namespace quorvel
