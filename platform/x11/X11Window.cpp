// Child windows of the host's X window, each on a display connection of its own, and the events
// read from that connection whenever the editor gets time: in its idle and in the tracking loops'
// idle. Plug-ins have no thread or event loop of their own.
#include "platform/soft/SoftRaster.h"
#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <new>
#include <vector>

namespace quorvel::gui {

using soft::state;

namespace x11 {

namespace {

NativeWindow* lastPressed = nullptr;

void setUpInput(NativeWindow& native) {
    // An input method gives dead keys and compose; without one keys are looked up directly.
    native.inputMethod = XOpenIM(native.display, nullptr, nullptr, nullptr);
    if (native.inputMethod == nullptr) return;
    native.inputContext =
        XCreateIC(native.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                  XNClientWindow, native.window, XNFocusWindow, native.window, nullptr);
    if (native.inputContext == nullptr) return;
    // Selected with the keys, while a field is open.
    XGetICValues(native.inputContext, XNFilterEvents, &native.inputMethodEvents, nullptr);
}

void closeWindow(NativeWindow* native) {
    if (native->display != nullptr) {
        if (native->inputContext != nullptr) XDestroyIC(native->inputContext);
        if (native->inputMethod != nullptr) XCloseIM(native->inputMethod);
        if (native->context != nullptr) XFreeGC(native->display, native->context);
        if (native->window != 0) {
            // Gone already when the host destroyed its window first.
            ErrorTrap trap(native->display);
            if (!native->gone) XDestroyWindow(native->display, native->window);
            trap.succeeded();
        }
        closeConnection(native->display);
    }
    if (lastPressed == native) lastPressed = nullptr;
    delete native;
}

// The host's window id, as opcode 14 hands it over, and our window inside it.
bool openIn(NativeWindow& native, ::Window parent, std::int32_t width, std::int32_t height) {
    ErrorTrap trap(native.display);
    XWindowAttributes parentAttributes{};
    if (!XGetWindowAttributes(native.display, parent, &parentAttributes) || !trap.succeeded())
        return false;
    XSetWindowAttributes attributes{};
    attributes.event_mask = kWindowEvents;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    native.window =
        XCreateWindow(native.display, parent, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                      static_cast<unsigned>(std::max(height, 1)), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWEventMask | CWBackPixmap | CWBorderPixel, &attributes);
    if (!trap.succeeded() || native.window == 0) {
        native.window = 0;
        return false;
    }
    // Some hosts size their frame by what the editor asks for.
    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PMaxSize | PBaseSize;
    hints.width = hints.min_width = hints.max_width = hints.base_width = width;
    hints.height = hints.min_height = hints.max_height = hints.base_height = height;
    XSetWMNormalHints(native.display, native.window, &hints);
    XStoreName(native.display, native.window, "Window");
    XWindowAttributes own{};
    XGetWindowAttributes(native.display, native.window, &own);
    native.visual = own.visual;
    native.depth = own.depth;
    native.context = XCreateGC(native.display, native.window, 0, nullptr);
    XMapWindow(native.display, native.window);
    return trap.succeeded();
}

void presentHook(WindowObject& window) {
    present(window);
}

void fieldOpenedHook(WindowObject& window) {
    takeKeyboard(window);
}

void paintPending(WindowObject* window) {
    if (soft::isEmpty(window->pending) || window->destroyedByHost) return;
    const Box damaged = window->pending;
    window->pending = {};
    soft::deliverPaint(window, damaged);
}

void destroyed(WindowObject* window) {
    window->native->gone = true;
    soft::deliverDestroy(window);
}

void dispatch(WindowObject* window, XEvent& event) {
    NativeWindow& native = *window->native;
    if (event.xany.window != native.window) return;
    switch (event.type) {
    case Expose: {
        const XExposeEvent& exposed = event.xexpose;
        window->pending = soft::unionOf(
            window->pending, soft::intersection({exposed.x, exposed.y, exposed.x + exposed.width,
                                                 exposed.y + exposed.height},
                                                window->pixels.bounds()));
        break;
    }
    case ButtonPress:
        // Buttons 4 to 7 are the wheel, which the editors do not use.
        if (event.xbutton.button < Button1 || event.xbutton.button > Button3) break;
        pressedIn(&native);
        // A window not painted yet shows nothing the press could refer to.
        paintPending(window);
        if (!soft::isLiveWindow(window)) break;
        holdPressedButton(event.xbutton.button);
        soft::deliverPress(window, {event.xbutton.x, event.xbutton.y});
        releasePressedButton();
        break;
    case KeyPress:
        keyPressed(*window, event.xkey);
        break;
    case FocusIn:
        if (event.xfocus.detail != NotifyPointer) native.hasFocus = true;
        break;
    case FocusOut:
        if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) break;
        native.hasFocus = false;
        // Grabs (our own popup menus among them) move the focus only for a while.
        if (event.xfocus.mode == NotifyNormal) focusLost(*window);
        break;
    case DestroyNotify:
        destroyed(window);
        break;
    default:
        break;
    }
}

struct DestructionSearch {
    ::Window window = 0;
    bool found = false;
};

// Matches nothing, so that nothing leaves the queue: it only looks.
Bool findDestruction(Display*, XEvent* event, XPointer search) {
    auto* looking = reinterpret_cast<DestructionSearch*>(search);
    if (event->type == DestroyNotify && event->xdestroywindow.window == looking->window)
        looking->found = true;
    return False;
}

} // namespace

// The host destroys its window, ours with it, before it closes the editor. The events queued
// before the destruction (keys typed, the focus loss that ends a field) are still handled in
// their order, but as events of a window that is gone: nothing asks the server about it.
bool noticeDestruction(WindowObject* window) {
    NativeWindow& native = *window->native;
    if (native.gone) return true;
    DestructionSearch search{native.window, false};
    XEvent event{};
    XCheckIfEvent(native.display, &event, findDestruction, reinterpret_cast<XPointer>(&search));
    native.gone = search.found;
    return native.gone;
}

NativeWindow* nativeOf(Window window) {
    return soft::isLiveWindow(window) ? window->native : nullptr;
}

NativeWindow* inputConnection() {
    if (lastPressed != nullptr) return lastPressed;
    for (WindowObject* window : state().windows)
        if (window->native != nullptr) return window->native;
    return nullptr;
}

void pressedIn(NativeWindow* native) {
    lastPressed = native;
}

void present(WindowObject& window) {
    NativeWindow* native = window.native;
    if (native == nullptr || native->gone || !window.unpresented) return;
    window.unpresented = false;
    putPixels(native->display, native->window, native->visual, native->depth, native->context,
              window.pixels, window.pixels.bounds());
}

bool handleQueued(WindowObject* window) {
    while (soft::isLiveWindow(window) && window->native != nullptr) {
        noticeDestruction(window);
        if (XPending(window->native->display) == 0) break;
        XEvent event{};
        XNextEvent(window->native->display, &event);
        if (XFilterEvent(&event, None)) continue;
        dispatch(window, event);
    }
    if (!soft::isLiveWindow(window)) return false;
    paintPending(window);
    if (!soft::isLiveWindow(window)) return false;
    present(*window);
    if (window->native != nullptr) releaseKeyboardWhenDone(*window);
    return true;
}

} // namespace x11

Window createChildWindow(const char* className, void* parent, std::int32_t width,
                         std::int32_t height, WindowClient* client) {
    soft::setWindowSystemHooks({.drawn = x11::presentHook, .fieldOpened = x11::fieldOpenedHook});
    WindowObject* window = soft::newWindow(className, parent, width, height, client);
    if (window == nullptr) return nullptr;
    auto* native = new (std::nothrow) NativeWindow;
    if (native != nullptr) native->display = x11::openConnection();
    // The host's pointer holds its X window id.
    const auto parentId = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (native == nullptr || native->display == nullptr ||
        !x11::openIn(*native, parentId, width, height)) {
        if (native != nullptr) x11::closeWindow(native);
        soft::forgetWindow(window);
        return nullptr;
    }
    x11::setUpInput(*native);
    window->native = native;
    XFlush(native->display);
    return window;
}

void destroyWindow(Window window) {
    if (!soft::isLiveWindow(window)) return;
    NativeWindow* native = window->native;
    window->native = nullptr;
    // Its fields keep their text unparented; the window and the connection go together.
    soft::forgetWindow(window);
    if (native != nullptr) x11::closeWindow(native);
}

Pos windowScreenOrigin(Window window) {
    NativeWindow* native = x11::nativeOf(window);
    if (native == nullptr) return {};
    // A window that is gone answers where it last was: a drag it started goes on evenly.
    if (native->gone) return native->origin;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    const ::Window root = DefaultRootWindow(native->display);
    if (XTranslateCoordinates(native->display, native->window, root, 0, 0, &x, &y, &child))
        native->origin = {x, y};
    return native->origin;
}

void* newestChildHandle(void* parent) {
    const auto& windows = state().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        NativeWindow* native = x11::nativeOf(*it);
        if ((*it)->parent != parent || native == nullptr || native->gone) continue;
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(native->window));
    }
    return nullptr;
}

// Nothing is dropped on X11 windows: no widget of ours accepts drops.
bool enableDrop(Window) {
    return false;
}

void disableDrop(Window) {}

void dispatchPendingPaint() {
    // A copy: handling an event may open or close windows.
    const std::vector<WindowObject*> windows = state().windows;
    for (WindowObject* window : windows)
        if (soft::isLiveWindow(window) && window->native != nullptr) x11::handleQueued(window);
}

void handleWindowEvents(Window window) {
    if (x11::nativeOf(window) != nullptr) x11::handleQueued(window);
}

} // namespace quorvel::gui
