// A flat bar in a framed box, drawn with three colours and no pictures: the editors' usual
// control for a parameter. The pointer sets the value directly over the box's inner length (two
// pixels inside each end are 0 and 1); arrow keys and the offscreen are the fader's.
#pragma once

#include "controls/FaderControl.h"
#include "widgets/Colour.h"

#include <optional>

namespace quorvel {

class BarSlider : public FaderControl {
public:
    BarSlider(const Rect& size, ValueListener* listener, std::int32_t tag, std::int32_t style,
              Colour backgroundColour, Colour barColour);

    void draw(PaintContext* context) override;
    // Left drag sets the value (shift for fine moves); control-left or the right button alone
    // restores the default.
    void mouseDown(PaintContext* context, Point point) override;

    // Makes the control anew in place: size, listener, tag, style and colours (frame black).
    virtual void setup(const Rect& size, ValueListener* listener, std::int32_t tag,
                       std::int32_t style, Colour backgroundColour, Colour barColour);
    virtual void setColours(Colour backgroundColour, Colour barColour, Colour frameColour);

    // The bar inside the control for the current value; empty when none shows.
    virtual std::optional<Rect> bar() const;
    Colour getBackgroundColour() const { return backgroundColour; }
    Colour getBarColour() const { return barColour; }
    Colour getFrameColour() const { return frameColour; }

protected:
    // Whether the pointer's fraction is turned round (1 - fraction) for this style.
    virtual bool invertsPointer() const;

    Colour backgroundColour;
    Colour barColour;
    Colour frameColour = kBlack;
};

} // namespace quorvel
