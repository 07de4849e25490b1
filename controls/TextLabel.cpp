/*
 * Draws a caption straight from its own text buffer in the display's font and font colour, without
 * using the box drawing of ValueDisplay.
 */
#include "controls/TextLabel.h"

#include "widgets/PaintContext.h"

namespace quorvel {

TextLabel::TextLabel(const Rect& size, const char* newText, Colour newFontColour)
    : ValueDisplay(size, nullptr, 0) {
    setFontColour(newFontColour);
    setText(newText);
}

// The label has an empty rectangle and empty text until setupLabel gives it both.
TextLabel::TextLabel() : ValueDisplay({}, nullptr, 0) {}

void TextLabel::draw(PaintContext* context) {
    if (context != nullptr) {
        context->setFont(fontId, 0, 0);
        context->setFontColour(fontColour);
        context->drawText(text.data(), sizeRect, 0, textAlign::kLeft);
    }
    setDirty(false);
}

void TextLabel::setupLabel(const Rect& size, const char* newText, Colour newFontColour) {
    setSizeRect(size);
    setFontColour(newFontColour);
    setText(newText);
}

void TextLabel::setText(const char* newText) {
    if (newText != nullptr) copyText(text, newText);
    setDirty(true);
}

} // namespace quorvel
