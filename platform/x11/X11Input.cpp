// The pointer, its buttons and the modifier keys as the X server has them now, and the clock.
#include "platform/x11/X11Connection.h"

#include <cerrno>
#include <ctime>

namespace quorvel::gui {

namespace {

// Reads of the held button that end its hold when the cursor is never read.
constexpr int kHeldReads = 20;
unsigned heldButton = 0;
int heldReadsLeft = 0;

struct PointerState {
    bool known = false;
    Pos screen{};
    unsigned mask = 0;
};

PointerState queryPointer() {
    NativeWindow* native = x11::inputConnection();
    PointerState state;
    if (native == nullptr) return state;
    ::Window root = 0;
    ::Window child = 0;
    int windowX = 0;
    int windowY = 0;
    state.known =
        XQueryPointer(native->display, DefaultRootWindow(native->display), &root, &child,
                      &state.screen.x, &state.screen.y, &windowX, &windowY, &state.mask) != 0;
    return state;
}

unsigned buttonOf(Key key) {
    switch (key) {
    case Key::leftButton:
        return Button1;
    case Key::middleButton:
        return Button2;
    case Key::rightButton:
        return Button3;
    default:
        return 0;
    }
}

} // namespace

namespace x11 {

void holdPressedButton(unsigned button) {
    heldButton = button;
    heldReadsLeft = kHeldReads;
}

void releasePressedButton() {
    heldButton = 0;
}

} // namespace x11

bool isKeyDown(Key key) {
    if (heldButton != 0 && buttonOf(key) == heldButton) {
        if (--heldReadsLeft <= 0) heldButton = 0;
        return true;
    }
    const PointerState state = queryPointer();
    if (!state.known) return false;
    switch (key) {
    case Key::leftButton:
        return (state.mask & Button1Mask) != 0;
    case Key::middleButton:
        return (state.mask & Button2Mask) != 0;
    case Key::rightButton:
        return (state.mask & Button3Mask) != 0;
    case Key::shift:
        return (state.mask & ShiftMask) != 0;
    case Key::control:
        return (state.mask & ControlMask) != 0;
    case Key::alt:
        return (state.mask & Mod1Mask) != 0;
    }
    return false;
}

// The X server maps the buttons of a left-handed mouse itself.
bool buttonsSwapped() {
    return false;
}

Pos cursorPosition() {
    heldButton = 0;
    return queryPointer().screen;
}

std::uint32_t doubleClickTime() {
    return 400;
}

std::uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds wrapping at 2^32, as the tracking loops' pacing expects.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000U),
                  static_cast<long>(milliseconds % 1000U) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

} // namespace quorvel::gui
