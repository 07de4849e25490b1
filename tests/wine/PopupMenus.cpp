/*
 * Finds and drives the system popup menu an editor opens. It locates the visible menu window by
 * its class, reads each item's rectangle in client coordinates, and captures the menu's pixels.
 * Gestures are chains of step calls joined by &&, so the first step that returns false ends the
 * chain with its message. openPopupAt fills the ShownPopup that hoverItem and chooseHovered then
 * work on.
 */
#include "tests/wine/PopupMenus.h"

#include <string>

namespace quorvel::wine {

namespace {

struct PopupSearch {
    HWND skip;
    HWND found;
};

// A named function, not a lambda: 32-bit Windows calls it as stdcall.
BOOL CALLBACK findPopup(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<PopupSearch*>(data);
    char name[16] = {};
    // "#32768" is the system class name of popup menu windows; 16 characters hold it with its
    // terminator.
    GetClassNameA(window, name, sizeof name);
    if (window == search->skip || std::string(name) != "#32768" || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    // Returning FALSE stops EnumWindows at the first match, so found holds one window or stays
    // null.
    return FALSE;
}

} // namespace

HWND visiblePopup(HWND skip) {
    PopupSearch search{skip, nullptr};
    EnumWindows(findPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool readPopup(ShownPopup& popup) {
    // A null answer means the window gives no menu, and the read fails before anything is changed.
    popup.menu = reinterpret_cast<HMENU>(SendMessageA(popup.window, MN_GETHMENU, 0, 0));
    if (popup.menu == nullptr) return false;
    // The list is rebuilt on each read, so the repeated reads while hovering do not pile up items.
    popup.items.clear();
    const int count = GetMenuItemCount(popup.menu);
    for (int i = 0; i < count; ++i) {
        RECT item{};
        // Without a window the system finds the popup's own and answers screen coordinates.
        if (!GetMenuItemRect(nullptr, popup.menu, static_cast<UINT>(i), &item)) return false;
        // The two points are the rectangle's top-left and bottom-right corners, converted in place
        // from screen coordinates to the popup's client coordinates.
        MapWindowPoints(nullptr, popup.window, reinterpret_cast<POINT*>(&item), 2);
        popup.items.push_back(item);
    }
    RECT client{};
    GetClientRect(popup.window, &client);
    popup.pixels = capture(popup.window, client.right, client.bottom);
    // An empty capture counts as a failed read.
    return popup.pixels.width > 0;
}

POINT screenCentre(const ShownPopup& popup, int item) {
    const RECT& r = popup.items[static_cast<std::size_t>(item)];
    // Integer midpoint: an item from 0 to 21 wide has its centre at 10.
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(popup.window, &centre);
    return centre;
}

bool openPopupAt(Steps& step, HWND editor, POINT inEditor, ShownPopup& top) {
    RECT screen{};
    GetWindowRect(editor, &screen);
    // inEditor is an offset from the window's outer top-left corner, not its client area.
    const POINT click{screen.left + inEditor.x, screen.top + inEditor.y};
    // The comma expressions pause 80 ms before the press and pass input's result to step. The wait
    // stores the found popup in top as a side effect, skipping no window.
    return step(pointerTo(click), "pointer never reached the menu's box") &&
           step((Sleep(80), input("mousedown 1")), "no press") &&
           step(waitUntil([&] { return (top.window = visiblePopup(nullptr)) != nullptr; }),
                "no popup") &&
           step(input("mouseup 1"), "no release") &&
           step(readPopup(top), "popup items not readable");
}

bool hoverItem(Steps& step, ShownPopup& popup, int item, gui::Rgb selectedColour) {
    return step(pointerTo(screenCentre(popup, item)), "pointer never reached the item") &&
           step(waitUntil([&] {
                    // Re-reads and recaptures the popup on each poll until the pixel 5 right and 2
                    // below the item's top-left shows the selection colour.
                    readPopup(popup);
                    const RECT& r = popup.items[static_cast<std::size_t>(item)];
                    return popup.pixels.at(r.left + 5, r.top + 2) == selectedColour;
                }),
                "the item was never drawn selected");
}

bool chooseHovered(Steps& step, const ShownPopup& popup) {
    // The popup becoming invisible is taken as the item having been chosen and the menu closed.
    return step((Sleep(80), input("mousedown 1")), "no press on the item") &&
           step(input("mouseup 1"), "no release on the item") &&
           step(waitUntil([&] { return !IsWindowVisible(popup.window); }), "the popup stayed open");
}

} // namespace quorvel::wine
