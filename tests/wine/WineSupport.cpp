#include "tests/wine/WineSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::wine {

namespace {

constexpr char kHostClass[] = "QuorvelTestHost";

// GDI handle table of Windows, as Wine keeps it too: its address sits at a different offset of
// the process environment block on x86-64 and on x86; the entries are the same on both.
#if defined(_WIN64)
constexpr std::size_t kPebGdiTable = 0xF8;
#else
constexpr std::size_t kPebGdiTable = 0x94;
#endif
constexpr std::size_t kGdiEntryBytes = 24;
constexpr std::size_t kGdiEntryType = 14;
constexpr std::size_t kGdiEntries = 0x10000;

using Clock = std::chrono::steady_clock;

void registerHostClass() {
    static const bool registered = [] {
        WNDCLASSA hostClass{};
        hostClass.lpfnWndProc = &DefWindowProcA;
        hostClass.hInstance = GetModuleHandleA(nullptr);
        hostClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
        hostClass.lpszClassName = kHostClass;
        return RegisterClassA(&hostClass) != 0;
    }();
    (void)registered;
}

BOOL CALLBACK countWindow(HWND window, LPARAM counted);

BOOL CALLBACK countChild(HWND window, LPARAM counted) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) ++*reinterpret_cast<std::size_t*>(counted);
    return TRUE;
}

BOOL CALLBACK countWindow(HWND window, LPARAM counted) {
    countChild(window, counted);
    EnumChildWindows(window, countChild, counted);
    return TRUE;
}

std::mutex inputLock;

} // namespace

HostWindow::HostWindow(Kind kind) {
    registerHostClass();
    const bool topLevel = kind == Kind::topLevel;
    window = CreateWindowExA(
        0, kHostClass, "Quorvel test host",
        (topLevel ? WS_OVERLAPPEDWINDOW : WS_CHILD | WS_VISIBLE) | WS_CLIPCHILDREN,
        topLevel ? kHostLeft : 0, topLevel ? kHostTop : 0, kHostWidth, kHostHeight,
        topLevel ? nullptr : sharedHost().handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) return;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindow::procedure));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (topLevel) {
        SetForegroundWindow(window);
        SetFocus(window);
    }
}

HostWindow::~HostWindow() {
    if (window != nullptr && IsWindow(window)) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

HostWindow& sharedHost() {
    static HostWindow host(HostWindow::Kind::topLevel);
    return host;
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (host != nullptr && message == WM_LBUTTONDOWN && host->onPress) {
        const auto bits = static_cast<std::uint32_t>(lParam);
        host->onPress(POINT{static_cast<LONG>(bits & 0xFFFF), static_cast<LONG>(bits >> 16)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (done()) return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

scene::Pixels capture(HWND window, int width, int height) {
    scene::Pixels pixels;
    HDC windowDc = GetDC(window);
    if (windowDc == nullptr) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(windowDc);
    if (section != nullptr && memory != nullptr && bits != nullptr) {
        HGDIOBJ previous = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        pixels.width = width;
        pixels.height = height;
        pixels.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < pixels.rgb.size(); ++i)
            pixels.rgb[i] = gui::Rgb{static_cast<std::uint8_t>(words[i] >> 16),
                                     static_cast<std::uint8_t>(words[i] >> 8),
                                     static_cast<std::uint8_t>(words[i])};
        SelectObject(memory, previous);
    }
    if (memory != nullptr) DeleteDC(memory);
    if (section != nullptr) DeleteObject(section);
    ReleaseDC(window, windowDc);
    return pixels;
}

std::size_t liveGdiObjects() {
    // The process environment block's address is at gs:0x60 on x86-64 and fs:0x30 on x86.
    const std::uint8_t* environment = nullptr;
#if defined(_WIN64)
    asm("movq %%gs:0x60, %0" : "=r"(environment));
#else
    asm("movl %%fs:0x30, %0" : "=r"(environment));
#endif
    const auto* table = *reinterpret_cast<const std::uint8_t* const*>(environment + kPebGdiTable);
    if (table == nullptr) return 0;
    std::size_t live = 0;
    for (std::size_t entry = 0; entry < kGdiEntries; ++entry)
        if (table[entry * kGdiEntryBytes + kGdiEntryType] != 0) ++live;
    return live;
}

std::size_t processWindows() {
    std::size_t counted = 0;
    EnumWindows(countWindow, reinterpret_cast<LPARAM>(&counted));
    return counted;
}

std::size_t processHandles() {
    // The system's handle list (class 16): a count, then one entry per open handle.
    struct Entry {
        ULONG process;
        BYTE type;
        BYTE flags;
        USHORT value;
        void* object;
        ACCESS_MASK access;
    };
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) return 0;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        ULONG needed = 0;
        const LONG status = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == static_cast<LONG>(0xC0000004)) { // too small
            buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return 0;
        break;
    }
    ULONG entries = 0;
    std::memcpy(&entries, buffer.data(), sizeof entries);
    const std::size_t first = alignof(Entry) > sizeof(ULONG) ? alignof(Entry) : sizeof(ULONG);
    std::size_t own = 0;
    for (ULONG i = 0; i < entries; ++i) {
        Entry entry{};
        std::memcpy(&entry, buffer.data() + first + i * sizeof(Entry), sizeof entry);
        if (entry.process == GetCurrentProcessId()) ++own;
    }
    return own;
}

std::string outputDirectory() {
    const char* directory = std::getenv("QUORVEL_GUI_OUTPUT");
    return directory != nullptr ? directory : "";
}

bool inputAvailable() {
    const char* driver = std::getenv("QUORVEL_GUI_INPUT");
    return driver != nullptr && std::string(driver) == "xdotool";
}

bool input(const std::string& action) {
    if (!inputAvailable()) return false;
    std::lock_guard<std::mutex> guard(inputLock);
    std::printf("@@input %s\n", action.c_str());
    std::fflush(stdout);
    char answer[64] = {};
    if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
    return std::string(answer).rfind("ok", 0) == 0;
}

} // namespace quorvel::wine

namespace quorvel::wine {

bool pointerTo(POINT point) {
    if (!input("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y)))
        return false;
    return waitUntil([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == point.x && now.y == point.y;
    });
}

bool keyboardToHost() {
    // Without a window manager nobody gives the X focus to Wine's window; its title finds it.
    HWND host = sharedHost().handle();
    if (!input("search --name ^Quorvel.test.host$ windowfocus --sync")) return false;
    return pumpUntil([host] { return GetForegroundWindow() == host && GetActiveWindow() == host; },
                     std::chrono::seconds(5));
}

std::string playWhilePumping(const std::function<void(Steps&)>& gesture,
                             const std::string& releaseAll) {
    std::atomic<bool> played{false};
    Steps steps;
    std::thread player([&] {
        gesture(steps);
        if (!steps.failure.empty()) input(releaseAll);
        played = true;
    });
    const bool ended = pumpUntil([&] { return played.load(); }, std::chrono::seconds(60));
    player.join();
    steps(ended, "the gesture never ended");
    return steps.failure;
}

ImportHook::ImportHook(HMODULE module, const char* library, const char* function,
                       FARPROC replacement)
    : module(module), replacement(replacement) {
    HMODULE exporter = GetModuleHandleA(library);
    if (module == nullptr || exporter == nullptr) return;
    real = GetProcAddress(exporter, function);
    if (real != nullptr) slots = replaceSlots(real, replacement);
}

ImportHook::~ImportHook() {
    if (slots > 0) replaceSlots(replacement, real);
}

// The slots are found by what they hold, not by name: a bound or name-less import table still
// holds the address the loader resolved.
int ImportHook::replaceSlots(FARPROC from, FARPROC to) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return 0;
    int replaced = 0;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
             slot->u1.Function != 0; ++slot) {
            if (slot->u1.Function != reinterpret_cast<ULONG_PTR>(from)) continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE,
                                &protection))
                continue;
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(to);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            ++replaced;
        }
    }
    return replaced;
}

} // namespace quorvel::wine
