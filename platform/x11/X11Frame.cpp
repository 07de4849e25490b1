// Frames: top-level X windows on a display connection of their own, closed with it.
#include "platform/Gui.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace quorvel::gui {

struct FrameObject {
    Display* display = nullptr;
    ::Window window = 0;
    Atom deleteWindow = 0;
    bool closeRequested = false;
};

Frame createFrame(const char* title, std::int32_t width, std::int32_t height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    auto* frame = new (std::nothrow) FrameObject{display, 0, 0, false};
    if (frame == nullptr) {
        XCloseDisplay(display);
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const auto w = static_cast<unsigned>(std::max(width, 1));
    const auto h = static_cast<unsigned>(std::max(height, 1));
    // Where the editor leaves the frame uncovered it shows the button face of the other
    // backends' windows.
    XColor face{};
    face.red = face.green = face.blue = 245 * 257;
    if (!XAllocColor(display, DefaultColormap(display, screen), &face))
        face.pixel = WhitePixel(display, screen);
    frame->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, w, h, 0,
                                        BlackPixel(display, screen), face.pixel);
    XStoreName(display, frame->window, title != nullptr ? title : "");
    // Closing through the window manager asks us; without this it would end our connection.
    frame->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, frame->window, &frame->deleteWindow, 1);
    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PMaxSize;
    hints.width = hints.min_width = hints.max_width = static_cast<int>(w);
    hints.height = hints.min_height = hints.max_height = static_cast<int>(h);
    XSetWMNormalHints(display, frame->window, &hints);
    XMapWindow(display, frame->window);
    XSync(display, False);
    return frame;
}

void destroyFrame(Frame frame) {
    if (frame == nullptr) return;
    XDestroyWindow(frame->display, frame->window);
    XCloseDisplay(frame->display);
    delete frame;
}

void* frameParent(Frame frame) {
    if (frame == nullptr) return nullptr;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame->window));
}

bool frameCloseRequested(Frame frame) {
    if (frame == nullptr) return false;
    while (XPending(frame->display) > 0) {
        XEvent event{};
        XNextEvent(frame->display, &event);
        if (event.type == ClientMessage && event.xclient.window == frame->window &&
            static_cast<Atom>(event.xclient.data.l[0]) == frame->deleteWindow)
            frame->closeRequested = true;
    }
    return frame->closeRequested;
}

} // namespace quorvel::gui
