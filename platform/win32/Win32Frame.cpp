// Frames: overlapped windows of a class of this module's own, whose close button only sets a
// flag, so that the editor inside goes first.
#include "platform/win32/Win32Gui.h"

#include <new>

namespace quorvel::gui {

struct FrameObject {
    HWND window = nullptr;
    bool closeRequested = false;
};

namespace {

constexpr const char* kFrameClass = "QuorvelFrame";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        auto* frame = reinterpret_cast<FrameObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (frame != nullptr) {
            frame->closeRequested = true;
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerFrameClass() {
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = frameProcedure;
    frameClass.hInstance = win32::moduleInstance();
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frameClass.lpszClassName = kFrameClass;
    return RegisterClassA(&frameClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

Frame createFrame(const char* title, std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1 || !registerFrameClass()) return nullptr;
    auto* frame = new (std::nothrow) FrameObject;
    if (frame == nullptr) return nullptr;
    RECT outside{0, 0, width, height};
    AdjustWindowRect(&outside, kFrameStyle, FALSE);
    frame->window = CreateWindowExA(0, kFrameClass, title != nullptr ? title : "",
                                    kFrameStyle | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                    outside.right - outside.left, outside.bottom - outside.top,
                                    nullptr, nullptr, win32::moduleInstance(), nullptr);
    if (frame->window == nullptr) {
        delete frame;
        return nullptr;
    }
    SetWindowLongPtrA(frame->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    return frame;
}

void destroyFrame(Frame frame) {
    if (frame == nullptr) return;
    SetWindowLongPtrA(frame->window, GWLP_USERDATA, 0);
    DestroyWindow(frame->window);
    delete frame;
    // Fails while another frame is open; the last one takes the class with it, so that no
    // window of it outlives this module.
    UnregisterClassA(kFrameClass, win32::moduleInstance());
}

void* frameParent(Frame frame) {
    return frame != nullptr ? frame->window : nullptr;
}

bool frameCloseRequested(Frame frame) {
    if (frame == nullptr) return false;
    MSG message{};
    while (PeekMessageA(&message, frame->window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return frame->closeRequested;
}

} // namespace quorvel::gui
