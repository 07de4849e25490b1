// The choice menu the editors put on their panels: a flat box in two colours showing the
// current entry, with a square button at its right end carrying a downward triangle. A click
// opens the popup right below the box, its entries drawn in the same two colours, and the button
// shows pressed while it is open. User-interface thread only.
#pragma once

#include "controls/ChoiceMenu.h"
#include "widgets/Colour.h"

#include <array>
#include <cstdint>

namespace quorvel {

class MenuColourScheme;

// The parts of a selector of a given size: the text box, the button (a square as high as the
// control at its right end) and the button's triangle, pointing down.
struct DropDownGeometry {
    Rect textBox;
    Rect button;
    std::array<Point, 3> triangle;
};
DropDownGeometry dropDownGeometry(const Rect& size);

class DropDownSelector : public ChoiceMenu {
public:
    // Style exactly 8 aligns the text left, exactly 16 right; any other centres it. The popup's
    // entries are drawn in the box colour with ink text, the selected one the other way round.
    DropDownSelector(const Rect& size, ValueListener* listener, std::int32_t tag, Colour boxColour,
                     Colour inkColour, std::int32_t style);
    ~DropDownSelector() override;

    // The text box with text (null for none) in the ink colour; ends with the control clean.
    virtual void drawFace(PaintContext* context, const char* text);
    // The popup keeps the colours it got at construction.
    virtual void setColours(Colour box, Colour ink, Colour outline);

    void draw(PaintContext* context) override;
    void mouseDown(PaintContext* context, Point point) override;
    void gainFocus(PaintContext* context) override;
    void loseFocus(PaintContext* context) override;

    bool isPressed() const { return pressed; }
    Colour getBoxColour() const { return boxColour; }
    Colour getInkColour() const { return inkColour; }
    Colour getOutlineColour() const { return outlineColour; }

private:
    void drawButton(PaintContext& context, const Rect& button,
                    const std::array<Point, 3>& triangle);

    bool pressed = false;
    Colour boxColour;
    Colour inkColour;
    Colour outlineColour = kBlack;
    MenuColourScheme* ownScheme;
};

} // namespace quorvel
