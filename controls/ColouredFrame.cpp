#include "controls/ColouredFrame.h"

#include "widgets/PaintContext.h"

namespace quorvel {

ColouredFrame::ColouredFrame(const Rect& size, void* parentWindow, GuiEditor* editor,
                             Colour panelColour)
    : WindowFrame(size, parentWindow, editor), panelColour(panelColour) {}

void ColouredFrame::fillPanel(PaintContext* context) {
    markPainted();
    if (context == nullptr) return;
    // fillRect leaves the left and top edge out: this covers from one pixel before the frame
    // to one pixel past it on every side.
    const Rect& r = size();
    context->setFillColour(panelColour);
    context->fillRect({wrappingSubtract(r.left, 1), wrappingSubtract(r.top, 1),
                       wrappingAdd(r.right, 2), wrappingAdd(r.bottom, 2)});
}

void ColouredFrame::draw(PaintContext* context) {
    fillPanel(context);
    for (std::int32_t i = 0; i < widgetCount(); ++i)
        widgetAt(i)->draw(context);
    if (modalWidget() != nullptr) modalWidget()->draw(context);
}

void ColouredFrame::drawArea(PaintContext* context, const Rect& rect) {
    fillPanel(context);
    for (std::int32_t i = 0; i < widgetCount(); ++i) {
        if (widgetAt(i)->intersects(rect)) widgetAt(i)->drawArea(context, rect);
    }
    if (modalWidget() != nullptr && modalWidget()->intersects(rect)) modalWidget()->draw(context);
}

} // namespace quorvel
