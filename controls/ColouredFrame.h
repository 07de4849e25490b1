// The root frame of the editors' panels: one flat colour under the widgets instead of a
// background picture (a picture given to setBackground is not drawn).
#pragma once

#include "widgets/Colour.h"
#include "widgets/WindowFrame.h"

namespace quorvel {

class ColouredFrame : public WindowFrame {
public:
    ColouredFrame(const Rect& size, void* parentWindow, GuiEditor* editor, Colour panelColour);

    // The panel colour over the frame and one pixel beyond each edge, then the widgets.
    void draw(PaintContext* context) override;
    void drawArea(PaintContext* context, const Rect& rect) override;

    // Shows at the next full paint; no redraw of its own.
    virtual void setPanelColour(Colour colour) { panelColour = colour; }
    virtual Colour getPanelColour() const { return panelColour; }

private:
    void fillPanel(PaintContext* context);

    Colour panelColour;
};

} // namespace quorvel
