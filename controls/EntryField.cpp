/*
 * Sets up the editors' number field. This happens either in the full constructor or, for a
 * default-made field, later in setupEntry. Both paths end in dress, which applies the colours, a
 * black frame and the text "0".
 */
#include "controls/EntryField.h"

namespace quorvel {

EntryField::EntryField(const Rect& size, ValueListener* listener, std::int32_t tag,
                       Colour backgroundColour, Colour fontColour)
    : TextEntry(size, listener, tag, nullptr, nullptr, 0) {
    dress(backgroundColour, fontColour);
}

// Such a field gets none of dress's colours or text until setupEntry is called.
EntryField::EntryField() : TextEntry({}, nullptr, -1, nullptr, nullptr, 0) {}

void EntryField::setupEntry(const Rect& size, ValueListener* newListener, std::int32_t newTag,
                            Colour backgroundColour, Colour fontColour) {
    setSizeRect(size);
    listener = newListener;
    setTag(newTag);
    dress(backgroundColour, fontColour);
}

// Unlike dress, this leaves the text as it is and takes the frame colour from the caller.
void EntryField::setEntryColours(Colour backgroundColour, Colour fontColour, Colour frameColour) {
    setBackgroundColour(backgroundColour);
    setFontColour(fontColour);
    setFrameColour(frameColour);
}

void EntryField::dress(Colour backgroundColour, Colour fontColour) {
    setFontColour(fontColour);
    setBackgroundColour(backgroundColour);
    setFrameColour(kBlack);
    setText("0");
}

} // namespace quorvel
