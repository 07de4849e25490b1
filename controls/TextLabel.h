// A fixed caption: text in the display's font and font colour, left aligned and vertically
// centred, drawn straight onto what lies under it (no box, frame or shadow).
#pragma once

#include "controls/ValueDisplay.h"

namespace quorvel {

class TextLabel : public ValueDisplay {
public:
    // text may be null (empty); it is cut to 255 characters.
    TextLabel(const Rect& size, const char* text, Colour fontColour);
    // For a label set up later with setupLabel.
    TextLabel();

    void draw(PaintContext* context) override;

    virtual void setupLabel(const Rect& size, const char* newText, Colour newFontColour);
    // Copies text when not null; marks the label dirty even for the same text.
    virtual void setText(const char* newText);

    const char* getText() const { return text.data(); }

private:
    TextBuffer text{};
};

} // namespace quorvel
