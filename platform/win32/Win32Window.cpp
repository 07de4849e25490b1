// The editor's child window: its class, its window procedure and what it reports to its client.
#include "platform/win32/Win32Gui.h"

namespace quorvel::gui {

using win32::clientOf;
using win32::toSurface;

namespace {

LRESULT paint(HWND window, WindowClient& client) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return 0;
    const RECT& damaged = paint.rcPaint;
    client.paint(toSurface(dc), Box{damaged.left, damaged.top, damaged.right, damaged.bottom});
    EndPaint(window, &paint);
    return 0;
}

LRESULT buttonPressed(HWND window, WindowClient& client, LPARAM position) {
    HDC dc = GetDC(window);
    // The position's words are unsigned: a press can never be reported left of or above the
    // window, whatever the sign of the packed value.
    const auto bits = static_cast<std::uint32_t>(position);
    client.buttonPressed(toSurface(dc), Pos{static_cast<std::int32_t>(bits & 0xFFFFu),
                                            static_cast<std::int32_t>(bits >> 16)});
    if (dc != nullptr) ReleaseDC(window, dc);
    return 0;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowClient* client = clientOf(window);
    if (client == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        RECT update{};
        if (!GetUpdateRect(window, &update, FALSE)) break;
        return paint(window, *client);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return buttonPressed(window, *client, lParam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM: {
        LRESULT result = 0;
        if (win32::menuItemMessage(window, *client, message, lParam, result)) return result;
        break;
    }
    case WM_CTLCOLOREDIT:
        if (HBRUSH brush = win32::colourEditField(reinterpret_cast<HWND>(lParam),
                                                  reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DESTROY:
        // Nothing reaches the client once it knows the window is gone.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        win32::revokeDrop(window);
        client->destroyed();
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

namespace win32 {

WindowClient* clientOf(HWND window) {
    return reinterpret_cast<WindowClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

POINT screenOriginOf(HWND window) {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) return POINT{0, 0};
    return POINT{rect.left, rect.top};
}

} // namespace win32

bool registerWindowClass(const char* name) {
    if (name == nullptr) return false;
    WNDCLASSA windowClass{};
    // Global, so that a window of this class can be made whichever module the host passes.
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = win32::moduleInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    win32::storeButtonsSwapped(GetSystemMetrics(SM_SWAPBUTTON) != 0);
    return RegisterClassA(&windowClass) != 0;
}

void unregisterWindowClass(const char* name) {
    if (name != nullptr) UnregisterClassA(name, win32::moduleInstance());
}

Window createChildWindow(const char* className, void* parent, std::int32_t width,
                         std::int32_t height, WindowClient* client) {
    if (className == nullptr || parent == nullptr) return nullptr;
    HWND window =
        CreateWindowExA(0, className, "Window", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        static_cast<HWND>(parent), nullptr, win32::moduleInstance(), nullptr);
    if (window == nullptr) return nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(client));
    return win32::toWindow(window);
}

void destroyWindow(Window window) {
    if (window == nullptr) return;
    HWND handle = win32::toWindowHandle(window);
    // The host may have destroyed it with its parent already.
    if (!IsWindow(handle)) return;
    SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
    win32::revokeDrop(handle);
    DestroyWindow(handle);
}

// The top child in the z-order is the one created last.
void* newestChildHandle(void* parent) {
    if (parent == nullptr) return nullptr;
    return GetWindow(static_cast<HWND>(parent), GW_CHILD);
}

Pos windowScreenOrigin(Window window) {
    const POINT origin = win32::screenOriginOf(win32::toWindowHandle(window));
    return Pos{origin.x, origin.y};
}

void dispatchPendingPaint() {
    MSG message{};
    if (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
}

// The host's message loop delivers our window's messages.
void handleWindowEvents(Window) {}

// The native field gets its keys from the system; the host keeps those it forwards.
bool forwardKeyToEditField(EditField, std::int32_t) {
    return false;
}

} // namespace quorvel::gui
