// The number field of the editors' panels: a text entry in the panel's colours with a black
// frame, showing "0" until the editor sets its text. The editor converts what the user typed.
#pragma once

#include "controls/TextEntry.h"

namespace quorvel {

class EntryField : public TextEntry {
public:
    EntryField(const Rect& size, ValueListener* listener, std::int32_t tag, Colour backgroundColour,
               Colour fontColour);
    // For a field set up later with setupEntry: empty size, no listener, tag -1, no text.
    EntryField();

    // Sets size, listener and tag, then the colours and the text "0" as the constructor does.
    virtual void setupEntry(const Rect& size, ValueListener* newListener, std::int32_t newTag,
                            Colour backgroundColour, Colour fontColour);
    virtual void setEntryColours(Colour backgroundColour, Colour fontColour, Colour frameColour);

private:
    void dress(Colour backgroundColour, Colour fontColour);
};

} // namespace quorvel
