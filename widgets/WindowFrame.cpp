#include "widgets/WindowFrame.h"

#include "widgets/FrameWindowClass.h"
#include "widgets/GuiEditor.h"
#include "widgets/PaintContext.h"
#include "widgets/Picture.h"

#include <algorithm>
#include <new>

namespace quorvel {

namespace {

constexpr std::int32_t kGrowth = 20;

} // namespace

WindowFrame::WindowFrame(const Rect& rect, void* parentWindow, GuiEditor* editor)
    : Widget(rect), editor(editor), parent(parentWindow) {
    oleInitialised = gui::initialiseOle();
    imageLibrary = gui::loadImageLibrary();
    if (parent != nullptr) createWindow();
}

void WindowFrame::createWindow() {
    holdsWindowClass = acquireFrameWindowClass();
    childWindow = gui::createChildWindow(frameWindowClassName(), parent, sizeRect.width(),
                                         sizeRect.height(), this);
    if (childWindow == nullptr) {
        if (holdsWindowClass) releaseFrameWindowClass();
        holdsWindowClass = false;
        return;
    }
    dropRegistered = gui::enableDrop(childWindow);
}

WindowFrame::~WindowFrame() {
    if (dropRegistered) gui::disableDrop(childWindow);
    dropRegistered = false;
    removeAllWidgets(true);
    setBackground(nullptr);
    if (oleInitialised) gui::releaseOle();
    gui::freeImageLibrary(imageLibrary);
    if (childWindow != nullptr) gui::destroyWindow(childWindow);
    childWindow = nullptr;
    if (holdsWindowClass) releaseFrameWindowClass();
}

bool WindowFrame::addWidget(Widget* widget) {
    if (widget == nullptr) return false;
    if (count == slots) {
        const std::int32_t grown = slots + kGrowth;
        auto** larger = new (std::nothrow) Widget*[static_cast<std::size_t>(grown)];
        if (larger == nullptr) return false;
        std::copy(children, children + count, larger);
        delete[] children;
        children = larger;
        slots = grown;
    }
    children[count++] = widget;
    widget->setFrame(this);
    widget->attached(this);
    return true;
}

bool WindowFrame::removeWidget(Widget* widget, bool release) {
    Widget** end = children + count;
    Widget** found = std::find(children, end, widget);
    if (found == end) return true;
    // A removed widget may be destroyed below; the frame must not keep addressing it.
    if (focus == widget) setFocusWidget(nullptr);
    if (modal == widget) modal = nullptr;
    std::copy(found + 1, end, found);
    --count;
    widget->detached(this);
    widget->setFrame(nullptr);
    if (release) widget->release();
    return true;
}

bool WindowFrame::removeAllWidgets(bool release) {
    if (focus != nullptr) setFocusWidget(nullptr);
    // Taken out of the frame first: a widget's destructor may still ask the frame about its list.
    Widget** leaving = children;
    const std::int32_t leavingCount = count;
    children = nullptr;
    count = 0;
    slots = 0;
    for (std::int32_t i = 0; i < leavingCount; ++i) {
        Widget* widget = leaving[i];
        widget->detached(this);
        widget->setFrame(nullptr);
        if (release) widget->release();
    }
    delete[] leaving;
    return true;
}

bool WindowFrame::isChild(const Widget* widget) const {
    return std::find(children, children + count, widget) != children + count;
}

Widget* WindowFrame::widgetAt(std::int32_t index) const {
    return index >= 0 && index < count ? children[index] : nullptr;
}

void WindowFrame::setBackground(Picture* picture) {
    // Retained before the old one goes, so that setting the same picture again keeps it alive.
    if (picture != nullptr) picture->retain();
    if (backgroundPicture != nullptr) backgroundPicture->release();
    backgroundPicture = picture;
}

bool WindowFrame::setModalWidget(Widget* widget) {
    if (widget != nullptr && modal != nullptr) return false;
    if (modal != nullptr) modal->detached(this);
    modal = widget;
    if (modal != nullptr) modal->attached(this);
    return true;
}

void WindowFrame::setFocusWidget(Widget* widget) {
    Widget* previous = focus;
    focus = widget;
    if (previous != nullptr) previous->loseFocus(nullptr);
}

void WindowFrame::getCursorPoint(Point& point) const {
    const gui::Pos screen = gui::cursorPosition();
    const gui::Pos origin =
        childWindow != nullptr ? gui::windowScreenOrigin(childWindow) : gui::Pos{};
    point = {wrappingSubtract(screen.x, origin.x), wrappingSubtract(screen.y, origin.y)};
}

void WindowFrame::runIdle() {
    if (editor != nullptr) editor->runIdle();
}

std::uint32_t WindowFrame::getTicks() const {
    return editor != nullptr ? gui::tickCount() : 0;
}

void WindowFrame::beginEdit(std::int32_t index) {
    if (editor != nullptr && editor->effect() != nullptr)
        editor->effect()->beginParameterEdit(index);
}

void WindowFrame::endEdit(std::int32_t index) {
    if (editor != nullptr && editor->effect() != nullptr) editor->effect()->endParameterEdit(index);
}

void WindowFrame::paint(gui::Surface surface, const gui::Box& damaged) {
    PaintContext context(this, surface, childWindow);
    drawArea(&context, {damaged.left, damaged.top, damaged.right, damaged.bottom});
}

void WindowFrame::buttonPressed(gui::Surface surface, gui::Pos point) {
    PaintContext context(this, surface, childWindow);
    mouseDown(&context, {point.x, point.y});
}

void WindowFrame::destroyed() {
    // The host destroyed its window (and ours with it) before closing the editor: nothing is
    // drawn from now on. The handle is still given back to destroyWindow at destruction.
    open = false;
    parent = nullptr;
    // The registration went with the window.
    dropRegistered = false;
}

bool WindowFrame::dropped(const char* const* names, std::int32_t count, std::int32_t kind,
                          gui::Pos point) {
    return acceptDrop(names, count, kind, {point.x, point.y});
}

} // namespace quorvel
