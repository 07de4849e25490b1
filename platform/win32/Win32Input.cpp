// Mouse and key state, time, and the thread's OLE library.
#include "platform/win32/Win32Gui.h"

#include <ole2.h>

#include <atomic>

namespace quorvel::gui {

namespace {

std::atomic<bool> swappedButtons{false};

int virtualKeyOf(Key key) {
    switch (key) {
    case Key::leftButton:
        return VK_LBUTTON;
    case Key::middleButton:
        return VK_MBUTTON;
    case Key::rightButton:
        return VK_RBUTTON;
    case Key::shift:
        return VK_SHIFT;
    case Key::control:
        return VK_CONTROL;
    case Key::alt:
        return VK_MENU;
    }
    return 0;
}

} // namespace

void win32::storeButtonsSwapped(bool swapped) {
    swappedButtons.store(swapped, std::memory_order_relaxed);
}

// The asynchronous state follows the physical buttons, whatever the swap setting says.
bool isKeyDown(Key key) {
    const int virtualKey = virtualKeyOf(key);
    return virtualKey != 0 && (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool buttonsSwapped() {
    return swappedButtons.load(std::memory_order_relaxed);
}

Pos cursorPosition() {
    POINT point{};
    if (!GetCursorPos(&point)) return {};
    return Pos{point.x, point.y};
}

std::uint32_t doubleClickTime() {
    return GetDoubleClickTime();
}

std::uint32_t tickCount() {
    return GetTickCount();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

bool initialiseOle() {
    // S_FALSE (already initialised on this thread) counts too and needs its own release.
    return SUCCEEDED(OleInitialize(nullptr));
}

void releaseOle() {
    OleUninitialize();
}

} // namespace quorvel::gui
