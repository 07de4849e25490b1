// A piano keyboard of one or more octaves from C, drawn into an offscreen of its own, each key
// plain (white or black) or in a marked colour by one state per key. The base of the note
// keyboards; draws every key unmarked itself. User-interface thread, except where a subclass
// says otherwise.
#pragma once

#include "controls/KeyboardGeometry.h"
#include "controls/ValueWidget.h"
#include "widgets/Colour.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorvel {

class MemoryPaintContext;

// One state per key position; not 0 is marked. Atomic, as parameter changes may set them from
// the audio thread while the window draws.
using KeyStates = std::array<std::atomic<std::uint8_t>, kMaxKeyPositions>;

class KeyboardView : public ValueWidget {
public:
    // Tag 0, no background picture. An octave count below 1 counts as 1, above 11 as 11 (more
    // than ten octaves make the 127-key keyboard).
    KeyboardView(const Rect& size, ValueListener* listener, Colour markedWhiteColour,
                 Colour markedBlackColour, std::int32_t octaveCount);
    ~KeyboardView() override;

    // Needs the offscreen, so only while attached to a frame.
    void draw(PaintContext* context) override;
    bool attached(WindowFrame* parent) override;
    bool detached(WindowFrame* parent) override;

    // Draws the keyboard into the offscreen; null states draw every key unmarked.
    virtual void drawKeys(const KeyStates* states);
    virtual void setColours(Colour markedWhite, Colour markedBlack, Colour line);

    std::int32_t getOctaveCount() const { return octaveCount; }
    MemoryPaintContext* getOffscreen() const { return offscreen; }

protected:
    // drawKeys with states, then the offscreen to the context at the size rectangle.
    void drawWith(PaintContext* context, const KeyStates* states);

    MemoryPaintContext* offscreen = nullptr;
    std::int32_t octaveCount;
    Colour markedWhiteColour;
    Colour markedBlackColour;
    Colour lineColour = kBlack;
};

} // namespace quorvel
