#include "widgets/Widget.h"

#include "widgets/WindowFrame.h"

namespace quorvel {

Widget::Widget(const Rect& rect) : sizeRect(rect), mouseRect(rect) {}

void Widget::draw(PaintContext*) {
    setDirty(false);
}

void Widget::drawArea(PaintContext* context, const Rect&) {
    draw(context);
}

void Widget::mouseDown(PaintContext*, Point) {}

void Widget::redrawIfDirty(PaintContext* context) {
    if (context == nullptr || !isDirty()) return;
    draw(context);
    setDirty(false);
}

std::int32_t Widget::notify(Widget*, const char*) {
    return 0;
}

std::int32_t Widget::keyDown(KeyRecord&) {
    return -1;
}

std::int32_t Widget::keyUp(KeyRecord&) {
    return -1;
}

bool Widget::acceptDrop(const char* const*, std::int32_t, std::int32_t, Point) {
    return false;
}

bool Widget::wheelTurned(PaintContext*, Point, float) {
    return false;
}

void Widget::loseFocus(PaintContext*) {}
void Widget::gainFocus(PaintContext*) {}

bool Widget::isDirty() const {
    return dirty.load(std::memory_order_relaxed);
}

void Widget::setDirty(bool on) {
    dirty.store(on, std::memory_order_relaxed);
}

bool Widget::hitTest(Point point, std::int32_t) {
    return sizeRect.containsWithEdges(point);
}

void Widget::setSizeRect(const Rect& rect) {
    sizeRect = rect;
    setDirty(true);
}

GuiEditor* Widget::getEditor() {
    return frame != nullptr ? frame->getEditor() : nullptr;
}

bool Widget::detached(WindowFrame*) {
    return true;
}

bool Widget::attached(WindowFrame*) {
    return true;
}

void Widget::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}

} // namespace quorvel
