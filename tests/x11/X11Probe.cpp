// What the X11 editor tests ask of the display, as a command each:
//   x11probe editor TITLE           the editor window in the top-level window titled TITLE,
//                                   once mapped: "X Y WIDTH HEIGHT" on the screen
//   x11probe capture TITLE OUT.png  the pixels of that top-level window, editor included, read
//                                   back with XGetImage
//   x11probe count TITLE R G B       how many pixels of that top-level window have the colour
//   x11probe popup                  the popup menu panel shown: "X Y WIDTH HEIGHT"
//   x11probe close TITLE            asks the window to close, as a window manager does
//   x11probe destroy TITLE          destroys the window, as its host does
//   x11probe pointer-free           succeeds when no client holds the pointer grabbed
//   x11probe window-manager         succeeds once a window manager runs on the display
//   x11probe host TITLE W H         a host's top-level window titled TITLE, W x H, for editors
//                                   opened in it by id: prints "window ID", then "key NAME" for
//                                   each key the window gets; closing it (as above) destroys
//                                   it, and the command ends once it is gone
// Each waits up to five seconds for what it looks for, and fails with a message otherwise.
// Top-level windows are found inside a window manager's frames too.
#include "platform/soft/SoftTesting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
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

// The children of window, topmost last.
template <typename Visit> void forEachChild(Display* display, ::Window window, Visit visit) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i)
        visit(children[i]);
    if (children != nullptr) XFree(children);
}

template <typename Visit> void forEachTopLevel(Display* display, Visit visit) {
    forEachChild(display, DefaultRootWindow(display), visit);
}

// The window titled title: a child of the root, or a client inside a window manager's frame.
::Window named(Display* display, const std::string& title) {
    ::Window found = 0;
    const auto check = [&](::Window window) {
        char* name = nullptr;
        if (found != 0 || !XFetchName(display, window, &name) || name == nullptr) return;
        if (title == name) found = window;
        XFree(name);
    };
    forEachTopLevel(display, [&](::Window top) {
        check(top);
        forEachChild(display, top, check);
    });
    return found;
}

// The editor window of the top-level window titled title, and that top-level window.
bool findEditor(Display* display, const std::string& title, Geometry& editor, Geometry& host) {
    const ::Window window = named(display, title);
    if (window == 0) return false;
    bool found = false;
    forEachChild(display, window, [&](::Window child) {
        XWindowAttributes attributes{};
        if (found || !mapped(display, child, attributes)) return;
        editor = onScreen(display, child, attributes);
        XGetWindowAttributes(display, window, &attributes);
        host = onScreen(display, window, attributes);
        found = true;
    });
    return found;
}

bool findPopup(Display* display, Geometry& popup) {
    bool found = false;
    forEachTopLevel(display, [&](::Window window) {
        XWindowAttributes attributes{};
        // A window manager keeps small override-redirect windows of its own off the screen.
        if (mapped(display, window, attributes) && attributes.override_redirect &&
            attributes.x + attributes.width > 0 && attributes.y + attributes.height > 0) {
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
    const ::Window window = named(display, title);
    if (window == 0) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

bool windowManagerAnnounced(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &items, &left, &data) == Success &&
        items > 0;
    if (data != nullptr) XFree(data);
    return found;
}

// A window manager announces itself before it handles the windows mapped, and may drop a map
// request made while it starts: a window of ours, mapped again until it is shown, tells.
bool windowManagerRuns(Display* display) {
    if (!waitFor([&] { return windowManagerAnnounced(display); })) return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const ::Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        bool shown = false;
        for (int look = 0; look < 10 && !shown; ++look) {
            XWindowAttributes attributes{};
            shown = mapped(display, window, attributes);
            if (!shown) usleep(50000);
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        if (shown) return true;
    }
    return false;
}

// A host's window, as an embedding host makes one: it hears the keys that reach it, and a close
// request destroys it without telling the editor inside.
int hostWindow(Display* display, const char* title, int width, int height) {
    const int screen = DefaultScreen(display);
    XColor background{};
    background.red = background.green = background.blue = 245 * 257;
    if (!XAllocColor(display, DefaultColormap(display, screen), &background))
        background.pixel = WhitePixel(display, screen);
    const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                                static_cast<unsigned>(std::max(width, 1)),
                                                static_cast<unsigned>(std::max(height, 1)), 0,
                                                BlackPixel(display, screen), background.pixel);
    XStoreName(display, window, title);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("window 0x%lx\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.xany.window != window) continue;
        if (event.type == KeyPress) {
            const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
            std::printf("key %s\n", name != nullptr ? name : "?");
            std::fflush(stdout);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            XDestroyWindow(display, window);
        } else if (event.type == DestroyNotify) {
            return 0;
        }
    }
}

void print(const Geometry& geometry) {
    std::printf("%d %d %d %d\n", geometry.x, geometry.y, geometry.width, geometry.height);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return fail(
            "usage: x11probe "
            "editor|capture|count|popup|close|destroy|pointer-free|window-manager|host ...");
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
    } else if (command == "destroy" && argc >= 3) {
        if (const ::Window window = named(display, argv[2]); window != 0)
            XDestroyWindow(display, window);
        XSync(display, False);
    } else if (command == "window-manager") {
        if (!windowManagerRuns(display)) status = fail("no window manager runs");
    } else if (command == "host" && argc >= 5) {
        status = hostWindow(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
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
