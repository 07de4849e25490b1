// A keyboard that marks every key between a low and a high end; a drag moves whichever end is
// nearer the key pressed onto the key under the pointer and tells the listener under that end's
// tag (the ends may cross).
#pragma once

#include "controls/SingleNoteKeyboard.h"

#include <atomic>
#include <cstdint>

namespace quorvel {

class NoteRangeKeyboard : public SingleNoteKeyboard {
public:
    // The control's tag starts as lowTag; the range as 0.0 to 1.0.
    NoteRangeKeyboard(const Rect& size, ValueListener* listener, std::int32_t lowTag,
                      std::int32_t highTag, Colour markedWhiteColour, Colour markedBlackColour,
                      std::int32_t octaveCount);

    // Left drag of the nearer end; the listener is told, under the end's tag, whenever the end
    // moves to another note.
    void mouseDown(PaintContext* context, Point point) override;
    bool attached(WindowFrame* parent) override;

    // Any thread (an editor's parameterChanged): store the end and mark the keys between the ends.
    virtual void setLow(float value);
    virtual void setHigh(float value);
    virtual float getLow() const { return lowValue.load(std::memory_order_relaxed); }
    virtual float getHigh() const { return highValue.load(std::memory_order_relaxed); }

    std::int32_t getLowTag() const { return lowTag; }
    std::int32_t getHighTag() const { return highTag; }

private:
    // Marks the notes from one end's value to the other's, both included.
    void markRange(float one, float other);
    // The note an end's value stands for: keyCount at most, the top of the range.
    std::int32_t endNote(float value) const;
    // The note of the key drawn under point (parent coordinates), the point first brought onto
    // the keyboard: right of the last key is keyCount. -1 while the keys have no width.
    std::int32_t noteAt(Point point) const;

    std::atomic<float> lowValue{0.0f};
    std::atomic<float> highValue{1.0f};
    std::int32_t lowTag;
    std::int32_t highTag;
};

} // namespace quorvel
