// Popup menus under Wine, seen and driven from the thread that plays a gesture while the
// editor's thread tracks the popup: finding it, reading its items and pixels, and choosing an
// item with real pointer input.
#pragma once

#include "tests/guiscene/Pixels.h"
#include "tests/wine/WineSupport.h"

#include <windows.h>

#include <vector>

namespace quorvel::wine {

// A shown popup menu: its window, its menu and its items' rectangles in its client area.
struct ShownPopup {
    HWND window = nullptr;
    HMENU menu = nullptr;
    std::vector<RECT> items;
    scene::Pixels pixels;
};

// The visible popup window other than skip, or null.
HWND visiblePopup(HWND skip);
// Reads the popup's items and pixels (from another thread than the one tracking it).
bool readPopup(ShownPopup& popup);
POINT screenCentre(const ShownPopup& popup, int item);

// Steps of a gesture: a real click at a point of the editor's window opens its popup, which
// stays open and is read into top.
bool openPopupAt(Steps& step, HWND editor, POINT inEditor, ShownPopup& top);
// Points at an item and waits until the popup shows it selected (in selectedColour).
bool hoverItem(Steps& step, ShownPopup& popup, int item, gui::Rgb selectedColour);
// Clicks the item pointed at and waits until the popup is gone.
bool chooseHovered(Steps& step, const ShownPopup& popup);

} // namespace quorvel::wine
