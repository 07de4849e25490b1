// Mouse and key state, time, and the thread's OLE library.
#include "platform/win32/Win32Gui.h"

#include <ole2.h>

#include <atomic>
#include <iterator>

namespace quorvel::gui {

namespace {

std::atomic<bool> swappedButtons{false};

// In the order of Key.
constexpr int kVirtualKeys[] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU};

int virtualKeyOf(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < std::size(kVirtualKeys) ? kVirtualKeys[index] : 0;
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
