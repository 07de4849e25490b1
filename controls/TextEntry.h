// An editable text in a value display's box: a click (or a double click, in that style) opens a
// native edit field over the control; Enter, the field losing the keyboard focus, or another
// widget taking the frame's focus end the edit, store the typed text and tell the listener when
// it changed. The value is not used; the listener reads the text with getText.
#pragma once

#include "controls/ValueDisplay.h"
#include "platform/Gui.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

// Write the text to show for text into output, which holds capacity characters with the final
// zero; whatever they write is cut to fit.
using TextFormatter = void (*)(const char* text, char* output, std::size_t capacity);
using TextFormatterWithData = void (*)(const char* text, char* output, std::size_t capacity,
                                       void* userData);

class TextEntry : public ValueDisplay, private gui::EditFieldClient {
public:
    // text may be null (empty); it is cut to 255 characters.
    TextEntry(const Rect& size, ValueListener* listener, std::int32_t tag, const char* text,
              Picture* background, std::int32_t style);
    // An edit still open is dropped without telling anybody: the frame ends it (and the
    // listener hears of it) before it releases its widgets.
    ~TextEntry() override;

    // The text through the formatter, in the display's box; nothing while the field is open.
    void draw(PaintContext* context) override;
    // A left click opens the field, unless it is open already.
    void mouseDown(PaintContext* context, Point point) override;
    // Opens the field over the control (inside a frame with a window only).
    void gainFocus(PaintContext* context) override;
    // Ends an open edit: stores the field's text, closes the field, tells the listener (with a
    // temporary context when none is given) if the text changed, and the frame "LooseFocus".
    void loseFocus(PaintContext* context) override;
    // A key the host forwards while the field is open goes to the field where the window system
    // does not type it there itself: 1 when the field took it, -1 otherwise.
    std::int32_t keyDown(KeyRecord& key) override;

    // Copies text cut to 255 characters; redraws only when it differs. Null is ignored.
    virtual void setText(const char* newText);
    // Copies the text into buffer, cut to capacity - 1 characters. Null is ignored.
    virtual void getText(char* buffer, std::size_t capacity = kTextCapacity) const;
    // Takes precedence over the plain formatter.
    virtual void setTextFormatterWithData(TextFormatterWithData formatter, void* data);
    virtual void setTextFormatter(TextFormatter formatter);

    // What draw shows for the stored text.
    TextBuffer shownText() const;
    bool isEditing() const { return editWindow != nullptr; }
    gui::EditField editField() const { return editWindow; }

protected:
    TextBuffer text{};

private:
    void editEnded(gui::EditField field) override;
    void closeField(gui::EditField field);
    void tellListener(PaintContext* context);

    gui::EditField editWindow = nullptr;
    gui::Font editFont = nullptr;
    TextFormatter textFormatter = nullptr;
    TextFormatterWithData textFormatterWithData = nullptr;
};

} // namespace quorvel
