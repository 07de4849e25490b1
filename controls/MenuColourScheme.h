// The colours and font a choice menu's popup entries are drawn in, when the menu draws them
// itself instead of leaving them to the system. Reference counted (count 1 after construction).
// User-interface thread only.
#pragma once

#include "widgets/Colour.h"
#include "widgets/MenuItemPainter.h"

#include <cstdint>

namespace quorvel {

class MenuColourScheme : public MenuItemPainter {
public:
    // The colours start as the system's menu colours, read once here; the font is id 4.
    MenuColourScheme();
    virtual ~MenuColourScheme() = default;
    MenuColourScheme(const MenuColourScheme&) = delete;
    MenuColourScheme& operator=(const MenuColourScheme&) = delete;

    // A separator ("-") is 6 x 18; any other entry its text's width in the context's current
    // font plus 18, by 18.
    void getItemSize(const char* text, PaintContext* context, Point& size) override;
    // Background, then a separator's two lines, or the check mark and the text (the part after
    // a tab in a second column 50 pixels from the right edge).
    void drawItem(const char* text, std::int32_t number, std::int32_t state, PaintContext* context,
                  const Rect& rect) override;
    // Destroys the scheme when the count reaches 0; nothing when it already is 0 or less.
    virtual void release();
    virtual void retain() { ++references; }
    virtual std::int32_t refCount() const { return references; }
    virtual void drawItemBackground(PaintContext* context, const Rect& rect, bool selected);

    Colour menuBackground;
    Colour selectedBackground;
    Colour menuText;
    Colour selectedText;
    Colour disabledText;
    std::int32_t fontId = 4;

private:
    std::int32_t references = 1;
};

} // namespace quorvel
