// A control's value as one line of text in a box, with its own font, colours and frame: the
// read-outs of an editor, and the face of the text entry, the choice menu and the label built on
// it. It only shows; the user cannot change it.
#pragma once

#include "controls/TextBuffer.h"
#include "controls/ValueWidget.h"
#include "widgets/Colour.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

// Bits of a display's style word (the choice menu adds its own).
namespace displayStyle {
inline constexpr std::int32_t kShadowText = 0x4;      // drawn first, a pixel right and down
inline constexpr std::int32_t kTwoColourFrame = 0x80; // top, left: back; bottom, right: frame
inline constexpr std::int32_t kTwoColourFrameSwapped = 0x100; // top, left: frame colour
inline constexpr std::int32_t kNoText = 0x800;
inline constexpr std::int32_t kNoDraw = 0x1000;
inline constexpr std::int32_t kDoubleClickEdit = 0x2000; // a text entry edits on double clicks
} // namespace displayStyle

// Write the text for a value into text, which holds capacity characters with the final zero;
// whatever they write is cut to fit.
using ValueFormatter = void (*)(float value, char* text, std::size_t capacity);
using ValueFormatterWithData = void (*)(float value, char* text, std::size_t capacity,
                                        void* userData);

class ValueDisplay : public ValueWidget {
public:
    // No listener, tag 0; background may be null.
    ValueDisplay(const Rect& size, Picture* background, std::int32_t style);

    // The value through the formatter (or as "%2.2f"), in the box.
    void draw(PaintContext* context) override;
    // What draw shows for the current value.
    TextBuffer valueText() const;

    // Each look setter marks the control dirty when the look changes; colours are compared by
    // red, green and blue only.
    virtual void setFont(std::int32_t id);
    virtual void setFontColour(Colour colour);
    virtual void setBackgroundColour(Colour colour);
    virtual void setFrameColour(Colour colour);
    virtual void setShadowColour(Colour colour);
    // 0 left, 1 centre, 2 right.
    virtual void setHorizontalAlignment(std::int32_t alignment);
    // Takes precedence over the plain formatter. Neither redraws.
    virtual void setValueFormatterWithData(ValueFormatterWithData formatter, void* data);
    virtual void setValueFormatter(ValueFormatter formatter);
    virtual void setStyle(std::int32_t newStyle);
    // Bits of fontStyle.
    virtual void setTextStyle(std::int32_t newTextStyle);
    // false: the text is drawn on an opaque box of the fill colour. No redraw.
    virtual void setTextTransparency(bool transparent);

    std::int32_t getStyle() const { return style; }
    std::int32_t getFont() const { return fontId; }
    std::int32_t getTextStyle() const { return textStyle; }
    std::int32_t getHorizontalAlignment() const { return horizontalAlignment; }
    Colour getFontColour() const { return fontColour; }
    Colour getBackgroundColour() const { return backgroundColour; }
    Colour getFrameColour() const { return frameColour; }
    Colour getShadowColour() const { return shadowColour; }
    bool getTextTransparency() const { return textTransparent; }

protected:
    // Box and text in the display's look; the replacement picture, when given, is drawn in
    // place of the background. Ends with the control clean. text may be null (no text).
    void drawBoxAndText(PaintContext* context, const char* text, Picture* replacement);

    ValueFormatter valueFormatter = nullptr;
    ValueFormatterWithData valueFormatterWithData = nullptr;
    void* userData = nullptr;
    std::int32_t horizontalAlignment = 1;
    std::int32_t style;
    std::int32_t fontId = 3;
    std::int32_t textStyle = 0;
    Colour fontColour = kWhite;
    Colour backgroundColour = kBlack;
    Colour frameColour = kBlack;
    Colour shadowColour = kRed;
    bool textTransparent = true;

private:
    template <typename Look> void changeLook(Look& property, Look newValue);
    void drawBox(PaintContext& context, Picture* replacement);
};

} // namespace quorvel
