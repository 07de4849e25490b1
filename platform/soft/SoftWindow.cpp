// Windows in memory: a registry of window classes, child windows that own their client pixels,
// pending paints, and the events a test delivers to them.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

#include <algorithm>
#include <new>

namespace quorvel::gui {

using soft::state;

bool registerWindowClass(const char* name) {
    // As RegisterClass: a name is registered once until it is unregistered.
    if (!name || *name == '\0') return false;
    std::vector<std::string>& classes = state().classes;
    if (std::find(classes.begin(), classes.end(), name) != classes.end()) return false;
    classes.emplace_back(name);
    return true;
}

void unregisterWindowClass(const char* name) {
    if (name) std::erase(state().classes, std::string(name));
}

Window createChildWindow(const char* className, void* parent, std::int32_t width,
                         std::int32_t height, WindowClient* client) {
    if (!className || !parent) return nullptr;
    const std::vector<std::string>& classes = state().classes;
    if (std::find(classes.begin(), classes.end(), className) == classes.end()) return nullptr;
    if (soft::creationFails(soft::Creation::window)) return nullptr;
    auto* window = new (std::nothrow) WindowObject;
    if (!window) return nullptr;
    window->className = className;
    window->parent = parent;
    window->client = client;
    // A zero-sized window is legal; it just has no pixels.
    window->pixels = soft::Image(std::max(width, 0), std::max(height, 0),
                                 soft::toPixel(soft::kWindowBackground));
    // A new visible window needs its first paint, as the window system would send it.
    window->pending = window->pixels.bounds();
    state().windows.push_back(window);
    ++state().live.windows;
    return window;
}

void destroyWindow(Window window) {
    if (!soft::isLiveWindow(window)) return;
    window->client = nullptr;
    soft::orphanEditFields(*window);
    for (SurfaceObject* surface : window->surfaces)
        surface->window = nullptr;
    std::erase(state().windows, window);
    delete window;
    --state().live.windows;
}

Pos windowScreenOrigin(Window window) {
    return soft::isLiveWindow(window) ? window->origin : Pos{};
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

bool initialiseOle() {
    ++state().oleInitialisations;
    return true;
}

void releaseOle() {
    if (state().oleInitialisations > 0) --state().oleInitialisations;
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

bool isLiveWindow(Window window) {
    if (!window) return false;
    const std::vector<WindowObject*>& windows = state().windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

namespace {

// The window when events may reach its client.
WindowObject* receiving(Window window) {
    if (!isLiveWindow(window) || window->destroyedByHost || !window->client) return nullptr;
    return window;
}

} // namespace

std::vector<std::string> registeredWindowClasses() {
    return state().classes;
}

std::vector<Window> liveWindows() {
    return state().windows;
}

std::string windowClassName(Window window) {
    return isLiveWindow(window) ? window->className : std::string();
}

std::string windowTitle(Window window) {
    return isLiveWindow(window) ? std::string("Window") : std::string();
}

void* windowParent(Window window) {
    return isLiveWindow(window) ? window->parent : nullptr;
}

void setWindowScreenOrigin(Window window, Pos origin) {
    if (isLiveWindow(window)) window->origin = origin;
}

const Image* windowPixels(Window window) {
    return isLiveWindow(window) ? &window->pixels : nullptr;
}

void invalidate(Window window, const Box& box) {
    if (!isLiveWindow(window)) return;
    const Box clipped = intersection(box, window->pixels.bounds());
    window->pending = unionOf(window->pending, clipped);
}

Box pendingPaint(Window window) {
    return isLiveWindow(window) ? window->pending : Box{};
}

void deliverPaint(Window window, const Box& box) {
    WindowObject* target = receiving(window);
    if (!target) return;
    fillBox(target->pixels, box, toPixel(kWindowBackground));
    Surface surface = newSurface(target, false);
    target->client->paint(surface, box);
    deleteSurface(surface);
    drawEditFields(*target);
}

void deliverPress(Window window, Pos point) {
    WindowObject* target = receiving(window);
    if (!target || insideEditField(*target, point)) return;
    // The press message carries each coordinate as an unsigned 16-bit value.
    const Pos delivered{point.x & 0xFFFF, point.y & 0xFFFF};
    Surface surface = newSurface(target, false);
    target->client->buttonPressed(surface, delivered);
    deleteSurface(surface);
}

void deliverDestroy(Window window) {
    WindowObject* target = receiving(window);
    if (!target) return;
    target->destroyedByHost = true;
    target->dropEnabled = false;
    orphanEditFields(*target);
    target->client->destroyed();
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
