// Windows in memory: child windows that only hold their pixels, pending paints a test or
// plughost dispatches, and the drops a test delivers to them.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

namespace quorvel::gui {

using soft::state;

Window createChildWindow(const char* className, void* parent, std::int32_t width,
                         std::int32_t height, WindowClient* client) {
    WindowObject* window = soft::newWindow(className, parent, width, height, client);
    // A new visible window needs its first paint, as the window system would send it.
    if (window) window->pending = window->pixels.bounds();
    return window;
}

void destroyWindow(Window window) {
    soft::forgetWindow(window);
}

Pos windowScreenOrigin(Window window) {
    return soft::isLiveWindow(window) ? window->origin : Pos{};
}

void* newestChildHandle(void* parent) {
    const auto& windows = state().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->parent == parent && !(*it)->destroyedByHost) return *it;
    return nullptr;
}

bool enableDrop(Window window) {
    if (!soft::isLiveWindow(window) || window->destroyedByHost) return false;
    window->dropEnabled = true;
    return true;
}

void disableDrop(Window window) {
    if (soft::isLiveWindow(window)) window->dropEnabled = false;
}

void dispatchPendingPaint() {
    for (WindowObject* window : state().windows) {
        if (window->destroyedByHost || soft::isEmpty(window->pending)) continue;
        const Box damaged = window->pending;
        window->pending = {};
        soft::deliverPaint(window, damaged);
        return;
    }
}

// Tests and plughost deliver events themselves.
void handleWindowEvents(Window) {}

// Windows in memory get no keys of their own: what the host forwards is all there is.
bool forwardKeyToEditField(EditField field, std::int32_t character) {
    if (!soft::isLiveEditField(field) || !field->focused || field->ended) return false;
    soft::typeCharacter(field, character);
    return true;
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

void setWindowScreenOrigin(Window window, Pos origin) {
    if (isLiveWindow(window)) window->origin = origin;
}

bool deliverFiles(Window window, const std::vector<std::string>& names, Pos point) {
    WindowObject* target = receiving(window);
    if (!target || !target->dropEnabled) return false;
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    return target->client->dropped(pointers.data(), static_cast<std::int32_t>(pointers.size()), 0,
                                   point);
}

bool deliverText(Window window, const std::string& text, Pos point) {
    WindowObject* target = receiving(window);
    if (!target || !target->dropEnabled) return false;
    // Dropped text arrives as one memory block holding the text and its terminating zero.
    const char* names[] = {text.c_str()};
    return target->client->dropped(names, static_cast<std::int32_t>(text.size() + 1), 1, point);
}

bool dropEnabled(Window window) {
    return isLiveWindow(window) && window->dropEnabled;
}

} // namespace quorvel::gui::soft
