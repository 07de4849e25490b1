#include "widgets/PaintContext.h"

#include "widgets/FontTable.h"
#include "widgets/FrameWindowClass.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace quorvel {

namespace {

// Polygons of up to this many points are converted on the stack.
constexpr std::int32_t kStackPolygonPoints = 30;

// Selects a newly made object in place of the one this context made before, which is then
// deleted; a failed creation leaves the old object selected.
template <typename Handle, typename Select, typename Delete>
void replaceObject(gui::Surface surface, Handle& owned, Handle created, Select select,
                   Delete destroy) {
    if (created == nullptr) return;
    select(surface, created);
    destroy(owned);
    owned = created;
}

} // namespace

PaintContext::PaintContext(WindowFrame* frame, gui::Surface surface, gui::Window window)
    : window(window), owningFrame(frame) {
    if (surface != nullptr) adoptSurface(surface);
    if (window != nullptr) {
        const gui::Pos screen = gui::windowScreenOrigin(window);
        origin = {screen.x, screen.y};
    }
    if (surface != nullptr) {
        setFrameColour(kWhite);
        setFillColour(kBlack);
        setFontColour(kWhite);
    }
}

PaintContext::~PaintContext() {
    restoreSurface();
    gui::deleteBrush(brush);
    gui::deletePen(pen);
    gui::deleteFont(font);
}

void PaintContext::adoptSurface(gui::Surface surface) {
    drawingSurface = surface;
    savedBrush = gui::currentBrush(surface);
    savedPen = gui::currentPen(surface);
    savedFont = gui::currentFont(surface);
    gui::setOpaqueText(surface, false);
}

void PaintContext::restoreSurface() {
    if (drawingSurface == nullptr) return;
    gui::selectBrush(drawingSurface, savedBrush);
    gui::selectPen(drawingSurface, savedPen);
    gui::selectFont(drawingSurface, savedFont);
    drawingSurface = nullptr;
}

void PaintContext::moveTo(Point point) {
    gui::moveTo(drawingSurface, toPos(point));
}

void PaintContext::lineTo(Point point) {
    gui::lineTo(drawingSurface, toPos(point));
}

void PaintContext::frameRect(const Rect& rect) {
    moveTo({rect.left, rect.top});
    lineTo({rect.right, rect.top});
    lineTo({rect.right, rect.bottom});
    lineTo({rect.left, rect.bottom});
    lineTo({rect.left, rect.top});
}

void PaintContext::fillRect(const Rect& rect) {
    gui::fillRect(drawingSurface,
                  {wrappingAdd(rect.left, 1), wrappingAdd(rect.top, 1), rect.right, rect.bottom},
                  brush);
}

void PaintContext::fillPolygon(const Point* points, std::int32_t count) {
    if (points == nullptr || count <= 0 || drawingSurface == nullptr) return;
    std::array<gui::Pos, kStackPolygonPoints> onStack;
    std::unique_ptr<gui::Pos[]> onHeap;
    gui::Pos* converted = onStack.data();
    if (count > kStackPolygonPoints) {
        onHeap.reset(new (std::nothrow) gui::Pos[static_cast<std::size_t>(count)]);
        if (!onHeap) return;
        converted = onHeap.get();
    }
    for (std::int32_t i = 0; i < count; ++i)
        converted[i] = toPos(points[i]);
    gui::fillPolygon(drawingSurface, converted, count);
}

void PaintContext::fillEllipse(const Rect& rect) {
    gui::fillEllipse(drawingSurface, {wrappingAdd(rect.left, 1), wrappingAdd(rect.top, 1),
                                      wrappingAdd(rect.right, 1), wrappingAdd(rect.bottom, 1)});
}

void PaintContext::setFrameColour(Colour colour) {
    frameColourValue = colour;
    replaceObject(drawingSurface, pen, gui::createPen(toRgb(colour)), gui::selectPen,
                  gui::deletePen);
}

void PaintContext::setFillColour(Colour colour) {
    fillColourValue = colour;
    gui::setBackgroundColour(drawingSurface, toRgb(colour));
    replaceObject(drawingSurface, brush, gui::createBrush(toRgb(colour)), gui::selectBrush,
                  gui::deleteBrush);
}

void PaintContext::setFontColour(Colour colour) {
    fontColourValue = colour;
    gui::setTextColour(drawingSurface, toRgb(colour));
}

void PaintContext::setFont(std::int32_t id, std::int32_t size, std::int32_t style) {
    const FontChoice choice = chooseFont(id, size, style);
    fontIdValue = choice.id;
    fontSizeValue = choice.size;
    replaceObject(drawingSurface, font, gui::createFont(choice.wanted), gui::selectFont,
                  gui::deleteFont);
}

std::int32_t PaintContext::textWidth(const char* text) const {
    if (text == nullptr) return 0;
    return gui::textWidth(drawingSurface, text, static_cast<std::int32_t>(std::strlen(text)));
}

void PaintContext::drawText(const char* text, const Rect& rect, std::int32_t opaque,
                            std::int32_t alignment) {
    if (text == nullptr) return;
    gui::Box box{rect.left, rect.top, rect.right, rect.bottom};
    gui::TextAlign align = gui::TextAlign::left;
    if (alignment == textAlign::kCentre) {
        align = gui::TextAlign::centre;
    } else if (alignment == textAlign::kRight) {
        align = gui::TextAlign::right;
    } else {
        box.left = wrappingAdd(box.left, 1);
    }
    gui::setOpaqueText(drawingSurface, (opaque & 0xFFFF) != 0);
    gui::drawText(drawingSurface, text, box, align);
    gui::setOpaqueText(drawingSurface, false);
}

std::int32_t PaintContext::getButtons() const {
    // The key state reports the physical buttons; the user's left button is the physical right
    // one when the system swaps them.
    const bool swapped = windowClassSwapsButtons();
    const gui::Key primary = swapped ? gui::Key::rightButton : gui::Key::leftButton;
    const gui::Key secondary = swapped ? gui::Key::leftButton : gui::Key::rightButton;
    std::int32_t held = 0;
    if (gui::isKeyDown(primary)) held |= buttons::kLeft;
    if (gui::isKeyDown(gui::Key::middleButton)) held |= buttons::kMiddle;
    if (gui::isKeyDown(secondary)) held |= buttons::kRight;
    if (gui::isKeyDown(gui::Key::shift)) held |= buttons::kShift;
    if (gui::isKeyDown(gui::Key::control)) held |= buttons::kControl;
    if (gui::isKeyDown(gui::Key::alt)) held |= buttons::kAlt;
    return held;
}

void PaintContext::getCursorPoint(Point& point) const {
    const gui::Pos screen = gui::cursorPosition();
    point = {wrappingSubtract(screen.x, origin.h), wrappingSubtract(screen.y, origin.v)};
}

} // namespace quorvel
