// What every window backend on the drawing core shares: the registry of window classes, the
// window objects that own their client pixels, and painting and presses delivered to them.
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

bool initialiseOle() {
    ++state().oleInitialisations;
    return true;
}

void releaseOle() {
    if (state().oleInitialisations > 0) --state().oleInitialisations;
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

namespace {

WindowSystemHooks windowSystem;

} // namespace

void setWindowSystemHooks(const WindowSystemHooks& hooks) {
    windowSystem = hooks;
}

void windowDrawn(WindowObject& window) {
    if (windowSystem.drawn) windowSystem.drawn(window);
}

void editFieldOpened(WindowObject& window) {
    if (windowSystem.fieldOpened) windowSystem.fieldOpened(window);
}

WindowObject* newWindow(const char* className, void* parent, std::int32_t width,
                        std::int32_t height, WindowClient* client) {
    if (!className || !parent) return nullptr;
    const std::vector<std::string>& classes = state().classes;
    if (std::find(classes.begin(), classes.end(), className) == classes.end()) return nullptr;
    if (creationFails(Creation::window)) return nullptr;
    auto* window = new (std::nothrow) WindowObject;
    if (!window) return nullptr;
    window->className = className;
    window->parent = parent;
    window->client = client;
    // A zero-sized window is legal; it just has no pixels.
    window->pixels = Image(std::max(width, 0), std::max(height, 0), toPixel(kWindowBackground));
    state().windows.push_back(window);
    ++state().live.windows;
    return window;
}

void forgetWindow(WindowObject* window) {
    if (!isLiveWindow(window)) return;
    window->client = nullptr;
    orphanEditFields(*window);
    for (SurfaceObject* surface : window->surfaces)
        surface->window = nullptr;
    std::erase(state().windows, window);
    delete window;
    --state().live.windows;
}

bool isLiveWindow(Window window) {
    if (!window) return false;
    const std::vector<WindowObject*>& windows = state().windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

WindowObject* receiving(Window window) {
    if (!isLiveWindow(window) || window->destroyedByHost || !window->client) return nullptr;
    return window;
}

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

namespace {

// What lies outside box goes back to what before holds, as if the drawing had been clipped.
void keepOutside(Image& image, const Image& before, const Box& box) {
    const Box inside = intersection(box, image.bounds());
    for (std::int32_t y = 0; y < image.height(); ++y) {
        const Pixel* from = before.row(y);
        Pixel* to = image.row(y);
        if (y < inside.top || y >= inside.bottom || isEmpty(inside)) {
            std::copy(from, from + image.width(), to);
            continue;
        }
        std::copy(from, from + inside.left, to);
        std::copy(from + inside.right, from + image.width(), to + inside.right);
    }
}

} // namespace

void deliverPaint(Window window, const Box& box) {
    WindowObject* target = receiving(window);
    if (!target) return;
    // A paint draws inside the damaged box only, as the system clips a paint to its update
    // region: a client that fills its whole area must not wipe what lies around the box.
    const Image before = target->pixels;
    fillBox(target->pixels, box, toPixel(kWindowBackground));
    Surface surface = newSurface(target, false);
    target->client->paint(surface, box);
    deleteSurface(surface);
    // The client may have destroyed the window from inside its paint.
    if (!isLiveWindow(target)) return;
    if (target->pixels.width() == before.width() && target->pixels.height() == before.height())
        keepOutside(target->pixels, before, box);
    drawEditFields(*target);
    target->unpresented = true;
    windowDrawn(*target);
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

} // namespace quorvel::gui::soft
