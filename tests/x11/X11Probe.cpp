// What the X11 editor tests ask of the display, as a command each:
//   x11probe editor TITLE           the editor window in the top-level window titled TITLE,
//                                   once mapped: "X Y WIDTH HEIGHT" on the screen
//   x11probe capture TITLE OUT.png  the pixels of that top-level window, editor included, read
//                                   back with XGetImage
//   x11probe count TITLE R G B       how many pixels of that top-level window have the colour
//   x11probe popup                  the popup menu panel shown: "X Y WIDTH HEIGHT"
//   x11probe close TITLE            asks the window to close, as a window manager does
//   x11probe pointer-free           succeeds when no client holds the pointer grabbed
// Each waits up to five seconds for what it looks for, and fails with a message otherwise.
#include "platform/soft/SoftTesting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

namespace soft = quorvel::gui::soft;

struct Geometry {
    ::Window window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool waitFor(const std::function<bool()>& found) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (found()) return true;
        usleep(50000);
    }
    return false;
}

bool mapped(Display* display, ::Window window, XWindowAttributes& attributes) {
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

Geometry onScreen(Display* display, ::Window window, const XWindowAttributes& attributes) {
    Geometry geometry{.window = window, .width = attributes.width, .height = attributes.height};
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x,
                          &geometry.y, &child);
    return geometry;
}

// The mapped top-level windows, topmost last.
template <typename Visit> void forEachTopLevel(Display* display, Visit visit) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i)
        visit(children[i]);
    if (children != nullptr) XFree(children);
}

// The editor window of the top-level window titled title, and that top-level window.
bool findEditor(Display* display, const std::string& title, Geometry& editor, Geometry& host) {
    bool found = false;
    forEachTopLevel(display, [&](::Window window) {
        char* name = nullptr;
        if (found || !XFetchName(display, window, &name) || name == nullptr) return;
        const bool named = title == name;
        XFree(name);
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!named || !XQueryTree(display, window, &root, &parent, &children, &count)) return;
        XWindowAttributes attributes{};
        if (count > 0 && mapped(display, children[0], attributes)) {
            editor = onScreen(display, children[0], attributes);
            XGetWindowAttributes(display, window, &attributes);
            host = onScreen(display, window, attributes);
            found = true;
        }
        if (children != nullptr) XFree(children);
    });
    return found;
}

bool findPopup(Display* display, Geometry& popup) {
    bool found = false;
    forEachTopLevel(display, [&](::Window window) {
        XWindowAttributes attributes{};
        if (mapped(display, window, attributes) && attributes.override_redirect) {
            popup = onScreen(display, window, attributes);
            found = true;
        }
    });
    return found;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "x11probe: %s\n", message.c_str());
    return 1;
}

// The window's pixels as the server shows them; empty when they cannot be read.
soft::Image readPixels(Display* display, const Geometry& shown) {
    XImage* image = XGetImage(display, shown.window, 0, 0, static_cast<unsigned>(shown.width),
                              static_cast<unsigned>(shown.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    soft::Image pixels(shown.width, shown.height);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels.set(x, y,
                       static_cast<soft::Pixel>(((pixel & image->red_mask) >> 16) << 16 |
                                                ((pixel & image->green_mask) >> 8) << 8 |
                                                (pixel & image->blue_mask)));
        }
    XDestroyImage(image);
    return pixels;
}

int capture(Display* display, const Geometry& shown, const char* path) {
    const soft::Image pixels = readPixels(display, shown);
    if (pixels.empty()) return fail("cannot read the editor's pixels");
    return soft::writePng(pixels, path) ? 0 : fail(std::string("cannot write ") + path);
}

int count(Display* display, const Geometry& shown, char** rgb) {
    const soft::Image pixels = readPixels(display, shown);
    if (pixels.empty()) return fail("cannot read the editor's pixels");
    const soft::Pixel wanted = soft::toPixel({static_cast<std::uint8_t>(std::atoi(rgb[0])),
                                              static_cast<std::uint8_t>(std::atoi(rgb[1])),
                                              static_cast<std::uint8_t>(std::atoi(rgb[2]))});
    long found = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            found += pixels.at(x, y) == wanted ? 1 : 0;
    std::printf("%ld\n", found);
    return 0;
}

void sendClose(Display* display, const std::string& title) {
    forEachTopLevel(display, [&](::Window window) {
        char* name = nullptr;
        if (!XFetchName(display, window, &name) || name == nullptr) return;
        const bool named = title == name;
        XFree(name);
        if (!named) return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    });
    XSync(display, False);
}

void print(const Geometry& geometry) {
    std::printf("%d %d %d %d\n", geometry.x, geometry.y, geometry.width, geometry.height);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage: x11probe editor|capture|count|popup|close|pointer-free ...");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail("cannot open the X display");
    const std::string command = argv[1];
    int status = 0;
    Geometry found;
    Geometry host;
    if ((command == "editor" || command == "capture" || command == "count") && argc >= 3) {
        if (!waitFor([&] { return findEditor(display, argv[2], found, host); }))
            status = fail(std::string("no editor shown in '") + argv[2] + "'");
        else if (command == "editor")
            print(found);
        else if (command == "count")
            status = argc >= 6 ? count(display, host, argv + 3) : fail("count needs R G B");
        else if (argc >= 4)
            status = capture(display, host, argv[3]);
        else
            status = fail("capture needs the PNG file to write");
    } else if (command == "popup") {
        if (!waitFor([&] { return findPopup(display, found); }))
            status = fail("no popup menu shown");
        else
            print(found);
    } else if (command == "close" && argc >= 3) {
        sendClose(display, argv[2]);
    } else if (command == "pointer-free") {
        const bool free = waitFor([&] {
            const int grabbed =
                XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            if (grabbed == GrabSuccess) XUngrabPointer(display, CurrentTime);
            XSync(display, False);
            return grabbed == GrabSuccess;
        });
        if (!free) status = fail("the pointer stays grabbed");
    } else {
        status = fail("unknown command " + command);
    }
    XCloseDisplay(display);
    return status;
}
