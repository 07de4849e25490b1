/*
 * Runs a text control's edit cycle over a native edit field. mouseDown takes the frame's focus,
 * and gainFocus creates the field and its font over the box. loseFocus, reached from the frame or
 * from editEnded, reads the field's text back, closes the field and the font, and tells the
 * listener when the text changed. While no field is open, draw shows the stored text through
 * whichever formatter is set.
 */
#include "controls/TextEntry.h"

#include "controls/ValueListener.h"
#include "widgets/FontTable.h"
#include "widgets/PaintContext.h"
#include "widgets/WindowFrame.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

// Any alignment other than left or right, unknown values included, centres the field's text.
gui::TextAlign fieldAlignment(std::int32_t alignment) {
    if (alignment == textAlign::kLeft) return gui::TextAlign::left;
    if (alignment == textAlign::kRight) return gui::TextAlign::right;
    return gui::TextAlign::centre;
}

// The field's font: the display's face, as tall as the box allows, never bold.
gui::FontRequest fieldFont(std::int32_t fontId, const Rect& box) {
    const FontChoice choice = chooseFont(fontId, 0, 0);
    gui::FontRequest wanted = choice.wanted;
    // The height is the font's size, capped at two pixels under the box height and at least 1; for
    // example, a 14-pixel box with size 16 gives 12.
    wanted.pixelHeight = std::max(std::min(box.height() - 2, choice.size), 1);
    wanted.weight = 400;
    wanted.decorative = false;
    return wanted;
}

} // namespace

TextEntry::TextEntry(const Rect& size, ValueListener* listener, std::int32_t tag,
                     const char* initialText, Picture* background, std::int32_t style)
    : ValueDisplay(size, background, style) {
    this->listener = listener;
    this->tag = tag;
    copyText(text, initialText);
}

TextEntry::~TextEntry() {
    if (editWindow != nullptr) closeField(editWindow);
}

void TextEntry::draw(PaintContext* context) {
    // While the field is open it covers the box, so only the dirty flag is cleared.
    if (editWindow == nullptr) {
        const TextBuffer shown = shownText();
        drawBoxAndText(context, shown.data(), nullptr);
    }
    setDirty(false);
}

TextBuffer TextEntry::shownText() const {
    TextBuffer shown{};
    if (textFormatterWithData != nullptr) {
        textFormatterWithData(text.data(), shown.data(), shown.size(), userData);
    } else if (textFormatter != nullptr) {
        textFormatter(text.data(), shown.data(), shown.size());
    } else {
        copyText(shown, text.data());
    }
    // The text is terminated again whatever the formatter wrote, so a formatter that fills every
    // byte still gives a terminated text.
    shown.back() = '\0';
    return shown;
}

void TextEntry::mouseDown(PaintContext* context, Point) {
    if (!isMouseEnabled() || context == nullptr || (context->getButtons() & buttons::kLeft) == 0)
        return;
    // A click on a control that already has the focus, or on a control in no frame, opens nothing.
    if (frame == nullptr || frame->focusWidget() == this) return;
    if ((style & displayStyle::kDoubleClickEdit) != 0 && !isDoubleClick()) return;
    frame->setFocusWidget(this);
    gainFocus(context);
}

void TextEntry::gainFocus(PaintContext*) {
    if (editWindow != nullptr || frame == nullptr || frame->window() == nullptr) return;
    const Rect& box = sizeRect;
    // The font is made before the field and handed to it; it must live until closeField deletes
    // it.
    editFont = gui::createFont(fieldFont(fontId, box));
    // One pixel wider and higher than the box, so that the field covers its outline too.
    editWindow = gui::createEditField(
        frame->window(), {box.left, box.top, wrappingAdd(box.right, 1), wrappingAdd(box.bottom, 1)},
        text.data(),
        {.font = editFont,
         .align = fieldAlignment(horizontalAlignment),
         .textColour = toRgb(fontColour),
         .backColour = toRgb(backgroundColour)},
        this);
    if (editWindow == nullptr) {
        gui::deleteFont(editFont);
        editFont = nullptr;
    }
}

void TextEntry::loseFocus(PaintContext* context) {
    if (editWindow == nullptr) return;
    // Cleared first: ending the frame's focus below comes back here.
    gui::EditField field = editWindow;
    editWindow = nullptr;
    if (frame != nullptr && frame->focusWidget() == this) frame->setFocusWidget(nullptr);

    // The text from before the edit is kept for comparison, so an edit that ends on the same text
    // tells no listener.
    const TextBuffer old = text;
    gui::editFieldText(field, text.data(), static_cast<std::int32_t>(text.size()));
    closeField(field);
    setDirty(true);
    if (std::strcmp(old.data(), text.data()) != 0) tellListener(context);

    Widget* told = getParent() != nullptr ? getParent() : frame;
    if (told != nullptr) told->notify(this, "LooseFocus");
}

std::int32_t TextEntry::keyDown(KeyRecord& key) {
    if (editWindow == nullptr) return -1;
    return gui::forwardKeyToEditField(editWindow, key.character) ? 1 : -1;
}

void TextEntry::editEnded(gui::EditField field) {
    // Only this control's own field ends the edit, and any other handle is ignored; no context is
    // at hand here, so tellListener makes one.
    if (field == editWindow) loseFocus(nullptr);
}

void TextEntry::closeField(gui::EditField field) {
    gui::destroyEditField(field);
    gui::deleteFont(editFont);
    editFont = nullptr;
}

void TextEntry::tellListener(PaintContext* context) {
    if (listener == nullptr) return;
    if (context != nullptr) {
        listener->onValueChange(context, this);
        return;
    }
    // The listener always gets a context to draw with, as after a click.
    gui::Window window = frame != nullptr ? frame->window() : nullptr;
    gui::Surface surface = window != nullptr ? gui::acquireWindowSurface(window) : nullptr;
    {
        // The inner scope ends the temporary context before the surface it draws on is released.
        PaintContext temporary(frame, surface, window);
        listener->onValueChange(&temporary, this);
    }
    if (surface != nullptr) gui::releaseWindowSurface(window, surface);
}

void TextEntry::setText(const char* newText) {
    // Null keeps the old text and leaves the control clean, whereas an empty string clears the
    // text.
    if (newText == nullptr) return;
    TextBuffer copied{};
    copyText(copied, newText);
    // The comparison is made after cutting, so a long text whose first 255 characters match the
    // stored text changes nothing.
    if (std::strcmp(copied.data(), text.data()) == 0) return;
    text = copied;
    setDirty(true);
}

void TextEntry::getText(char* buffer, std::size_t capacity) const {
    if (buffer != nullptr) copyText(buffer, capacity, text.data());
}

void TextEntry::setTextFormatterWithData(TextFormatterWithData formatter, void* data) {
    textFormatterWithData = formatter;
    // This is the same userData member the value formatter with data reads, so setting either
    // formatter's data sets both.
    userData = data;
}

void TextEntry::setTextFormatter(TextFormatter formatter) {
    textFormatter = formatter;
}

} // namespace quorvel
