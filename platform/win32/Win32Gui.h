// Shared by the files of the Win32 backend only: the contract's opaque handles are the
// system's own handles, so converting is a cast and nothing is allocated per surface or object.
#pragma once

#include "platform/Gui.h"

#include <windows.h>

namespace quorvel::gui::win32 {

inline HDC toDc(Surface surface) {
    return reinterpret_cast<HDC>(surface);
}
inline Surface toSurface(HDC dc) {
    return reinterpret_cast<Surface>(dc);
}
inline HWND toWindowHandle(Window window) {
    return reinterpret_cast<HWND>(window);
}
inline Window toWindow(HWND window) {
    return reinterpret_cast<Window>(window);
}
inline COLORREF toColorRef(Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// The library the editor lives in; the program itself when no load hook stored one (tests).
HINSTANCE moduleInstance();

// The client of one of our child windows, or null once it was detached.
WindowClient* clientOf(HWND window);
// Screen position of a window's top-left corner; (0, 0) for none.
POINT screenOriginOf(HWND window);

// The drop registration of a window goes when the window goes, even when the host destroys it
// before the editor closes: a registration left behind keeps its target and shared memory.
// Revokes only what enableDrop registered, once, and only while the window exists.
void revokeDrop(HWND window);

// WM_MEASUREITEM and WM_DRAWITEM of an owner-drawn popup menu item: true, with result set, when
// the client measured or drew it; false for the default handling.
bool menuItemMessage(HWND window, WindowClient& client, UINT message, LPARAM lParam,
                     LRESULT& result);

// Colours of an edit field's device context, asked by its parent (WM_CTLCOLOREDIT): the brush
// to paint it with, or null when the window is not one of our fields.
HBRUSH colourEditField(HWND edit, HDC dc);

// The buttons-swapped flag read when a window class is registered.
void storeButtonsSwapped(bool swapped);

} // namespace quorvel::gui::win32
