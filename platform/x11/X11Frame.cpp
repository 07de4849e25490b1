// Frames: top-level X windows. The frames of a process share one display connection, opened
// with the first and closed with the last, so a program showing several editors holds one
// connection for its frames and none once they are gone.
#include "platform/Gui.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace quorvel::gui {

struct FrameObject {
    ::Window window = 0;
    std::int32_t left = 0;
    std::int32_t width = 0;
    bool closeRequested = false;
    bool gone = false; // destroyed by another client
};

namespace {

constexpr std::int32_t kFrameGap = 10;

// Every Xlib call on the shared connection is made under the lock: frames may be used from
// more than one thread of a host.
struct Frames {
    std::mutex lock;
    Display* display = nullptr;
    Atom deleteWindow = 0;
    std::vector<FrameObject*> open;
};

Frames& frames() {
    static Frames shared;
    return shared;
}

bool reserve(Frames& shared) {
    try {
        shared.open.reserve(shared.open.size() + 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Reads what the server queued for any of the frames.
void readEvents(Frames& shared) {
    while (XPending(shared.display) > 0) {
        XEvent event{};
        XNextEvent(shared.display, &event);
        for (FrameObject* frame : shared.open) {
            if (event.type == ClientMessage && event.xclient.window == frame->window &&
                static_cast<Atom>(event.xclient.data.l[0]) == shared.deleteWindow)
                frame->closeRequested = true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == frame->window)
                frame->closeRequested = frame->gone = true;
        }
    }
}

} // namespace

Frame createFrame(const char* title, std::int32_t width, std::int32_t height) {
    Frames& shared = frames();
    const std::lock_guard<std::mutex> held(shared.lock);
    if (shared.display == nullptr) {
        shared.display = XOpenDisplay(nullptr);
        if (shared.display == nullptr) return nullptr;
        // Closing through the window manager asks us; without this it would end the connection.
        shared.deleteWindow = XInternAtom(shared.display, "WM_DELETE_WINDOW", False);
    }
    Display* display = shared.display;
    auto* frame = new (std::nothrow) FrameObject;
    if (frame == nullptr || !reserve(shared)) {
        delete frame;
        if (shared.open.empty()) {
            XCloseDisplay(display);
            shared.display = nullptr;
        }
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const auto w = static_cast<unsigned>(std::max(width, 1));
    const auto h = static_cast<unsigned>(std::max(height, 1));
    // Side by side, so that on a server without a window manager no frame hides another.
    for (const FrameObject* other : shared.open)
        frame->left = std::max(frame->left, other->left + other->width + kFrameGap);
    frame->width = static_cast<std::int32_t>(w);
    // Where the editor leaves the frame uncovered it shows the button face of the other
    // backends' windows.
    XColor face{};
    face.red = face.green = face.blue = 245 * 257;
    if (!XAllocColor(display, DefaultColormap(display, screen), &face))
        face.pixel = WhitePixel(display, screen);
    frame->window = XCreateSimpleWindow(display, RootWindow(display, screen), frame->left, 0, w, h,
                                        0, BlackPixel(display, screen), face.pixel);
    XStoreName(display, frame->window, title != nullptr ? title : "");
    XSetWMProtocols(display, frame->window, &shared.deleteWindow, 1);
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize | PMaxSize;
    hints.x = frame->left;
    hints.width = hints.min_width = hints.max_width = static_cast<int>(w);
    hints.height = hints.min_height = hints.max_height = static_cast<int>(h);
    XSetWMNormalHints(display, frame->window, &hints);
    XSelectInput(display, frame->window, StructureNotifyMask);
    XMapWindow(display, frame->window);
    XSync(display, False);
    shared.open.push_back(frame);
    return frame;
}

void destroyFrame(Frame frame) {
    if (frame == nullptr) return;
    Frames& shared = frames();
    const std::lock_guard<std::mutex> held(shared.lock);
    const auto found = std::find(shared.open.begin(), shared.open.end(), frame);
    if (found == shared.open.end()) return;
    shared.open.erase(found);
    if (!frame->gone) XDestroyWindow(shared.display, frame->window);
    delete frame;
    if (shared.open.empty()) {
        XCloseDisplay(shared.display);
        shared.display = nullptr;
    } else {
        XFlush(shared.display);
    }
}

void* frameParent(Frame frame) {
    if (frame == nullptr) return nullptr;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame->window));
}

bool frameCloseRequested(Frame frame) {
    if (frame == nullptr) return false;
    Frames& shared = frames();
    const std::lock_guard<std::mutex> held(shared.lock);
    if (shared.display != nullptr) readEvents(shared);
    return frame->closeRequested;
}

} // namespace quorvel::gui
