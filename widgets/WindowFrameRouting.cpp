// How the frame hands paints, presses, keys, drops and idle redraws to its widgets. The list
// order is the stacking order: later children lie on top, so presses and drops search from the
// last child, and drawing goes from the first.
#include "widgets/PaintContext.h"
#include "widgets/Picture.h"
#include "widgets/WindowFrame.h"

namespace quorvel {

void WindowFrame::drawBackground(PaintContext& context, const Rect& rect) const {
    if (backgroundPicture == nullptr) return;
    const Point source{rect.left, rect.top};
    if (isTransparent()) {
        backgroundPicture->drawKeyed(context, rect, source);
    } else {
        backgroundPicture->drawOpaque(context, rect, source);
    }
}

void WindowFrame::draw(PaintContext* context) {
    paintPending = false;
    if (context != nullptr && backgroundPicture != nullptr)
        drawBackground(*context, {0, 0, backgroundPicture->width(), backgroundPicture->height()});
    for (std::int32_t i = 0; i < count; ++i)
        children[i]->draw(context);
    if (modal != nullptr) modal->draw(context);
}

void WindowFrame::drawArea(PaintContext* context, const Rect& rect) {
    paintPending = false;
    if (context != nullptr) drawBackground(*context, rect);
    for (std::int32_t i = 0; i < count; ++i) {
        if (children[i]->intersects(rect)) children[i]->drawArea(context, rect);
    }
    if (modal != nullptr && modal->intersects(rect)) modal->draw(context);
}

void WindowFrame::mouseDown(PaintContext* context, Point point) {
    if (focus != nullptr) {
        Widget* previous = focus;
        focus = nullptr;
        previous->loseFocus(context);
    }
    const std::int32_t buttons = context != nullptr ? context->getButtons() : 0;
    if (modal != nullptr) {
        if (modal->hitTest(point, buttons)) modal->mouseDown(context, point);
        return;
    }
    for (std::int32_t i = count - 1; i >= 0; --i) {
        Widget* child = children[i];
        if (child->isMouseEnabled() && child->hitTest(point, buttons)) {
            child->mouseDown(context, point);
            return;
        }
    }
}

void WindowFrame::redrawIfDirty(PaintContext* context) {
    if (!open) return;
    if (modal != nullptr) {
        modal->redrawIfDirty(context);
    } else if (isDirty()) {
        draw(context);
        setDirty(false);
    } else {
        for (std::int32_t i = 0; i < count; ++i)
            children[i]->redrawIfDirty(context);
    }
}

namespace {

template <typename Ask>
std::int32_t routeKey(Widget* focus, Widget* modal, Widget* const* children, std::int32_t count,
                      Ask ask) {
    std::int32_t result = focus != nullptr ? ask(*focus) : -1;
    if (result == -1 && modal != nullptr) result = ask(*modal);
    for (std::int32_t i = count - 1; result == -1 && i >= 0; --i)
        result = ask(*children[i]);
    return result;
}

} // namespace

std::int32_t WindowFrame::keyDown(KeyRecord& key) {
    return routeKey(focus, modal, children, count,
                    [&key](Widget& widget) { return widget.keyDown(key); });
}

std::int32_t WindowFrame::keyUp(KeyRecord& key) {
    return routeKey(focus, modal, children, count,
                    [&key](Widget& widget) { return widget.keyUp(key); });
}

bool WindowFrame::acceptDrop(const char* const* names, std::int32_t dropCount, std::int32_t kind,
                             Point point) {
    if (modal != nullptr || focus != nullptr) return false;
    for (std::int32_t i = count - 1; i >= 0; --i) {
        Widget* child = children[i];
        if (child->isMouseEnabled() && child->size().containsWithEdges(point) &&
            child->acceptDrop(names, dropCount, kind, point))
            return true;
    }
    return false;
}

bool WindowFrame::anythingDirty() const {
    if (modal != nullptr || isDirty()) return true;
    for (std::int32_t i = 0; i < count; ++i) {
        if (children[i]->isDirty()) return true;
    }
    return false;
}

void WindowFrame::idle() {
    if (childWindow != nullptr) gui::handleWindowEvents(childWindow);
    // Before the first paint the window shows nothing that a partial redraw could add to.
    if (!open || paintPending || childWindow == nullptr || !anythingDirty()) return;
    gui::Surface surface = gui::acquireWindowSurface(childWindow);
    if (surface == nullptr) return; // the widgets stay dirty for the next idle
    {
        PaintContext context(this, surface, childWindow);
        redrawIfDirty(&context);
    }
    gui::releaseWindowSurface(childWindow, surface);
}

} // namespace quorvel
