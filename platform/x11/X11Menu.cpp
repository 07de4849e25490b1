// Popup menus: override-redirect windows on the owner's connection, drawn as the core draws a
// menu's panels, with the pointer and keyboard grabbed and an event loop of their own until the
// user chooses or dismisses. The loop calls nothing of the host, so the editor cannot close
// under it; the grab ends with the loop, and closing the connection would end it anyway.
#include "platform/soft/SoftMenuPanels.h"
#include "platform/soft/SoftRaster.h"
#include "platform/x11/X11Connection.h"

#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvel::gui {

namespace {

constexpr int kWaitMilliseconds = 50;
constexpr int kGrabAttempts = 20;

// One panel on the screen: the menu it shows, where, and the item the pointer is on.
struct OpenPanel {
    const MenuObject* menu = nullptr;
    soft::ShownMenuPanel shown;
    ::Window window = 0;
    Pos origin{};
    std::int32_t pointed = -1;

    bool contains(Pos screen) const {
        return screen.x >= origin.x && screen.y >= origin.y &&
               screen.x < origin.x + shown.pixels.width() &&
               screen.y < origin.y + shown.pixels.height();
    }
    std::int32_t itemAt(Pos screen) const {
        const Pos point{screen.x - origin.x, screen.y - origin.y};
        for (std::size_t i = 0; i < shown.items.size(); ++i) {
            const Box& box = shown.items[i].box;
            if (point.x >= box.left && point.x < box.right && point.y >= box.top &&
                point.y < box.bottom)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }
};

class PopupSession {
public:
    PopupSession(WindowObject* owner, NativeWindow& native) : owner(owner), native(native) {
        const int screen = DefaultScreen(native.display);
        screenWidth = DisplayWidth(native.display, screen);
        screenHeight = DisplayHeight(native.display, screen);
    }
    PopupSession(const PopupSession&) = delete;
    PopupSession& operator=(const PopupSession&) = delete;

    ~PopupSession() {
        XUngrabPointer(native.display, CurrentTime);
        XUngrabKeyboard(native.display, CurrentTime);
        closeFrom(0);
        XFlush(native.display);
    }

    std::int32_t run(const MenuObject& popup, Pos screenPoint) {
        open(popup, screenPoint);
        if (panels.empty() || !grab()) return -1;
        int revert = 0;
        XGetInputFocus(native.display, &focusAtOpen, &revert);
        while (answer == kOpen) {
            if (!soft::isLiveWindow(owner) || x11::noticeDestruction(owner)) return -1;
            if (XPending(native.display) == 0) {
                pollfd connection{ConnectionNumber(native.display), POLLIN, 0};
                poll(&connection, 1, kWaitMilliseconds);
                // The host hid its window (and ours with it), or the user went to another
                // window (not every focus change reaches ours as an event).
                if (XPending(native.display) == 0 && (!viewable(native.window) || focusLeft()))
                    return -1;
                continue;
            }
            XEvent event{};
            XNextEvent(native.display, &event);
            handle(event);
        }
        return answer;
    }

private:
    static constexpr std::int32_t kOpen = -2;

    void open(const MenuObject& menu, Pos at) {
        OpenPanel panel;
        panel.menu = &menu;
        panel.shown = soft::renderMenuPanel(menu, owner, -1);
        const int width = std::max(panel.shown.pixels.width(), 1);
        const int height = std::max(panel.shown.pixels.height(), 1);
        // Kept on the screen, as the system keeps a menu that would reach past its edge.
        panel.origin = {std::clamp(at.x, 0, std::max(screenWidth - width, 0)),
                        std::clamp(at.y, 0, std::max(screenHeight - height, 0))};
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask = ExposureMask;
        attributes.background_pixmap = None;
        attributes.border_pixel = 0;
        panel.window = XCreateWindow(
            native.display, DefaultRootWindow(native.display), panel.origin.x, panel.origin.y,
            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
            InputOutput, CopyFromParent,
            CWOverrideRedirect | CWSaveUnder | CWEventMask | CWBackPixmap | CWBorderPixel,
            &attributes);
        if (panel.window == 0) return;
        XMapRaised(native.display, panel.window);
        panels.push_back(std::move(panel));
        show(panels.back());
    }

    void show(const OpenPanel& panel) {
        const int screen = DefaultScreen(native.display);
        x11::putPixels(native.display, panel.window, DefaultVisual(native.display, screen),
                       DefaultDepth(native.display, screen), DefaultGC(native.display, screen),
                       panel.shown.pixels, panel.shown.pixels.bounds());
    }

    void closeFrom(std::size_t first) {
        while (panels.size() > first) {
            XDestroyWindow(native.display, panels.back().window);
            panels.pop_back();
        }
    }

    bool grab() {
        const ::Window holder = panels.front().window;
        const unsigned events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        // The host, or a button still held on its window, may hold the pointer a moment longer.
        for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
            if (XGrabPointer(native.display, holder, True, events, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime) == GrabSuccess) {
                XGrabKeyboard(native.display, holder, True, GrabModeAsync, GrabModeAsync,
                              CurrentTime);
                return true;
            }
            sleepMilliseconds(10);
        }
        return false;
    }

    bool viewable(::Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(native.display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // The child of the root that holds window (a window manager's frame, or the host's own
    // top-level window); 0 when the window is gone.
    ::Window topLevelOf(::Window window) const {
        const ::Window root = DefaultRootWindow(native.display);
        while (window != root) {
            ::Window rootOfTree = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(native.display, window, &rootOfTree, &parent, &children, &count))
                return 0;
            if (children != nullptr) XFree(children);
            if (parent == root) return window;
            window = parent;
        }
        return root;
    }

    // The user gave the keyboard to another top-level window since the menu opened. The focus
    // moving inside the host's window (a window manager focusing it on the press that opened
    // the menu) or our own grab's focus events are no reason to close the menu.
    bool focusLeft() const {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(native.display, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == focusAtOpen) return false;
        return topLevelOf(focus) != topLevelOf(native.window);
    }

    // The deepest panel under the screen point; -1 for none.
    std::int32_t panelAt(Pos screen) const {
        for (std::size_t i = panels.size(); i-- > 0;)
            if (panels[i].contains(screen)) return static_cast<std::int32_t>(i);
        return -1;
    }

    void point(Pos screen) {
        const std::int32_t found = panelAt(screen);
        if (found < 0) return;
        const auto index = static_cast<std::size_t>(found);
        const std::int32_t item = panels[index].itemAt(screen);
        if (item == panels[index].pointed) return;
        closeFrom(index + 1);
        OpenPanel& panel = panels[index];
        panel.pointed = item;
        panel.shown = soft::renderMenuPanel(*panel.menu, owner, item);
        show(panel);
        if (item < 0) return;
        // A submenu opens beside the item that leads to it.
        const MenuObject::Item& chosen = panel.menu->items[static_cast<std::size_t>(item)];
        if (chosen.submenu == nullptr) return;
        const Box& box = panel.shown.items[static_cast<std::size_t>(item)].box;
        open(*chosen.submenu, {panel.origin.x + box.right + soft::kMenuBorder,
                               panel.origin.y + box.top - soft::kMenuBorder});
    }

    void release(Pos screen) {
        const std::int32_t found = panelAt(screen);
        if (found < 0 || !(pressedInside || moved)) return;
        const OpenPanel& panel = panels[static_cast<std::size_t>(found)];
        const std::int32_t item = panel.itemAt(screen);
        if (item < 0) return;
        const MenuObject::Item& chosen = panel.menu->items[static_cast<std::size_t>(item)];
        if (soft::enabledCommand(chosen)) answer = chosen.command;
    }

    void handle(XEvent& event) {
        switch (event.type) {
        case Expose:
            for (const OpenPanel& panel : panels)
                if (panel.window == event.xexpose.window) show(panel);
            if (event.xexpose.window == native.window)
                owner->pending = soft::unionOf(owner->pending, owner->pixels.bounds());
            break;
        case MotionNotify:
            moved = true;
            point({event.xmotion.x_root, event.xmotion.y_root});
            break;
        case ButtonPress:
            // A click outside every panel dismisses the menu.
            if (panelAt({event.xbutton.x_root, event.xbutton.y_root}) < 0) {
                answer = -1;
                break;
            }
            pressedInside = true;
            point({event.xbutton.x_root, event.xbutton.y_root});
            break;
        case ButtonRelease:
            release({event.xbutton.x_root, event.xbutton.y_root});
            break;
        case KeyPress:
            if (XLookupKeysym(&event.xkey, 0) == XK_Escape) answer = -1;
            break;
        case FocusOut:
            if (event.xfocus.window == native.window && focusLeft()) answer = -1;
            break;
        case UnmapNotify:
            if (event.xunmap.window == native.window) answer = -1;
            break;
        case DestroyNotify:
            // The editor's idle tells the window's client, after the menu.
            if (event.xdestroywindow.window == native.window) {
                XPutBackEvent(native.display, &event);
                answer = -1;
            }
            break;
        default:
            break;
        }
    }

    WindowObject* owner;
    NativeWindow& native;
    std::vector<OpenPanel> panels;
    int screenWidth = 0;
    int screenHeight = 0;
    ::Window focusAtOpen = None;
    bool pressedInside = false;
    bool moved = false;
    std::int32_t answer = kOpen;
};

} // namespace

std::int32_t trackPopupMenu(Menu popup, Window owner, Pos screenPoint, bool) {
    NativeWindow* native = x11::nativeOf(owner);
    if (popup == nullptr || native == nullptr || native->gone || owner->destroyedByHost) return -1;
    PopupSession session(owner, *native);
    return session.run(*popup, screenPoint);
}

} // namespace quorvel::gui
