/*
 * Draws a value's box and text, and tracks when the look changes. Each look setter goes through
 * changeLook, which stores the new value and marks the display dirty only when the value differs.
 * draw formats the value through valueText and hands it to drawBoxAndText, which draws the
 * background picture or a filled box, an optional two-colour frame, and then the text with an
 * optional one-pixel shadow.
 */
#include "controls/ValueDisplay.h"

#include "widgets/PaintContext.h"
#include "widgets/Picture.h"

#include <cstdio>

namespace quorvel {

namespace {

// The integer properties (font, alignment, style and text style) compare by plain equality.
bool sameLook(std::int32_t a, std::int32_t b) {
    return a == b;
}
// The reserved byte is not drawn, so it does not count as a change of look.
bool sameLook(Colour a, Colour b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

constexpr std::int32_t kEitherTwoColourFrame =
    displayStyle::kTwoColourFrame | displayStyle::kTwoColourFrameSwapped;

} // namespace

ValueDisplay::ValueDisplay(const Rect& size, Picture* background, std::int32_t style)
    : ValueWidget(size, nullptr, 0, background), style(style) {
    // A no-draw display starts clean; drawBoxAndText would draw nothing for it anyway.
    if ((style & displayStyle::kNoDraw) != 0) setDirty(false);
}

void ValueDisplay::draw(PaintContext* context) {
    const TextBuffer text = valueText();
    drawBoxAndText(context, text.data(), nullptr);
}

TextBuffer ValueDisplay::valueText() const {
    TextBuffer text{};
    if (valueFormatterWithData != nullptr) {
        valueFormatterWithData(getValue(), text.data(), text.size(), userData);
    } else if (valueFormatter != nullptr) {
        valueFormatter(getValue(), text.data(), text.size());
    } else {
        // Without a formatter the value shows two decimals, so 0.5 shows as 0.50 and 3 as 3.00.
        std::snprintf(text.data(), text.size(), "%2.2f", static_cast<double>(getValue()));
    }
    text.back() = '\0';
    return text;
}

template <typename Look> void ValueDisplay::changeLook(Look& property, Look newValue) {
    // The comparison is made before the store, and the new value is stored even when it counts as
    // the same, so a colour's reserved byte is still updated.
    const bool changed = !sameLook(property, newValue);
    property = newValue;
    if (changed) setDirty(true);
}

void ValueDisplay::setFont(std::int32_t id) {
    changeLook(fontId, id);
}
void ValueDisplay::setFontColour(Colour colour) {
    changeLook(fontColour, colour);
}
void ValueDisplay::setBackgroundColour(Colour colour) {
    changeLook(backgroundColour, colour);
}
void ValueDisplay::setFrameColour(Colour colour) {
    changeLook(frameColour, colour);
}
void ValueDisplay::setShadowColour(Colour colour) {
    changeLook(shadowColour, colour);
}
void ValueDisplay::setHorizontalAlignment(std::int32_t alignment) {
    changeLook(horizontalAlignment, alignment);
}
void ValueDisplay::setStyle(std::int32_t newStyle) {
    changeLook(style, newStyle);
}
void ValueDisplay::setTextStyle(std::int32_t newTextStyle) {
    changeLook(textStyle, newTextStyle);
}

void ValueDisplay::setValueFormatterWithData(ValueFormatterWithData formatter, void* data) {
    valueFormatterWithData = formatter;
    userData = data;
}
void ValueDisplay::setValueFormatter(ValueFormatter formatter) {
    valueFormatter = formatter;
}
void ValueDisplay::setTextTransparency(bool transparent) {
    textTransparent = transparent;
}

void ValueDisplay::drawBox(PaintContext& context, Picture* replacement) {
    Picture* picture = replacement != nullptr ? replacement : background;
    if (picture != nullptr) {
        if (isTransparent()) {
            picture->drawKeyed(context, sizeRect, backgroundOffset);
        } else {
            picture->drawOpaque(context, sizeRect, backgroundOffset);
        }
    } else if (!isTransparent()) {
        context.setFillColour(backgroundColour);
        context.fillRect(sizeRect);
        // The single-colour frame is skipped when either two-colour style is set, because the
        // lines drawn below take its place.
        if ((style & kEitherTwoColourFrame) == 0) {
            context.setFrameColour(frameColour);
            context.frameRect(sizeRect);
        }
    }
    if ((style & kEitherTwoColourFrame) != 0) {
        // kTwoColourFrame wins when both bits are set: left and top are drawn in the background
        // colour, right and bottom in the frame colour; the swapped style reverses the two
        // colours.
        const bool plain = (style & displayStyle::kTwoColourFrame) != 0;
        const Rect& r = sizeRect;
        context.setFrameColour(plain ? backgroundColour : frameColour);
        context.moveTo({r.left, r.bottom});
        context.lineTo({r.left, r.top});
        context.lineTo({wrappingAdd(r.right, 1), r.top});
        context.setFrameColour(plain ? frameColour : backgroundColour);
        context.moveTo({r.right, wrappingAdd(r.top, 1)});
        context.lineTo({r.right, r.bottom});
        context.lineTo({r.left, r.bottom});
    }
}

void ValueDisplay::drawBoxAndText(PaintContext* context, const char* text, Picture* replacement) {
    // The flag is cleared before any early return, so a no-draw call or a call without a context
    // still counts as drawn.
    setDirty(false);
    if ((style & displayStyle::kNoDraw) != 0 || context == nullptr) return;
    drawBox(*context, replacement);
    if ((style & displayStyle::kNoText) != 0 || text == nullptr) return;
    context->setFont(fontId, 0, textStyle);
    const std::int32_t opaque = textTransparent ? 0 : 1;
    // The shadow is drawn first, one pixel right and down, so the text in fontColour lands over
    // it.
    if ((style & displayStyle::kShadowText) != 0) {
        context->setFontColour(shadowColour);
        const Rect& r = sizeRect;
        context->drawText(text,
                          {wrappingAdd(r.left, 1), wrappingAdd(r.top, 1), wrappingAdd(r.right, 1),
                           wrappingAdd(r.bottom, 1)},
                          opaque, horizontalAlignment);
    }
    context->setFontColour(fontColour);
    context->drawText(text, sizeRect, opaque, horizontalAlignment);
}

} // namespace quorvel
