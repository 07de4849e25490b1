// A thousand windows made, painted, pressed, registered for drops and destroyed leave the
// process's GDI objects, windows and kernel handles where they were.
#include "tests/wine/ChildWindowFixture.h"

#include <cstdio>

namespace quorvel::wine {
namespace {

constexpr int kCycles = 1000;

TEST(GdiCount, RisesWithALeakedBrushAndFallsBack) {
    const std::size_t before = liveGdiObjects();
    ASSERT_GT(before, 0u) << "no GDI handle table found in the process environment block";
    gui::Brush leaked = gui::createBrush({1, 2, 3});
    ASSERT_NE(leaked, nullptr);
    EXPECT_EQ(liveGdiObjects(), before + 1);
    gui::deleteBrush(leaked);
    EXPECT_EQ(liveGdiObjects(), before);
}

TEST(HandleCount, RisesWithALeakedEventAndFallsBack) {
    const std::size_t before = processHandles();
    ASSERT_GT(before, 0u) << "no handles of this process in the system's handle list";
    HANDLE leaked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(leaked, nullptr);
    EXPECT_EQ(processHandles(), before + 1);
    CloseHandle(leaked);
    EXPECT_EQ(processHandles(), before);
}

TEST(WindowCount, SeesAWindowOfThisProcess) {
    sharedHost(); // the first window of a thread brings the input method's window along
    const std::size_t before = processWindows();
    {
        HostWindow host;
        EXPECT_EQ(processWindows(), before + 1);
    }
    EXPECT_EQ(processWindows(), before);
}

struct Counts {
    std::size_t gdi = liveGdiObjects();
    std::size_t windows = processWindows();
    std::size_t handles = processHandles();
};

// One editor-like life of a window: painted in full, pressed (the press surface draws), given
// a drop registration, then destroyed by its owner, or with its host window first.
void liveOnce(const std::string& className, HostWindow& sharedHost, bool hostGoesFirst) {
    RecordingClient client;
    client.onPress = [](gui::Surface surface, gui::Pos point) {
        gui::moveTo(surface, point);
        gui::lineTo(surface, {point.x + 5, point.y + 5});
    };
    std::unique_ptr<HostWindow> ownHost;
    if (hostGoesFirst) ownHost = std::make_unique<HostWindow>();
    HWND parent = hostGoesFirst ? ownHost->handle() : sharedHost.handle();
    gui::Window window = gui::createChildWindow(className.c_str(), parent, scene::kSceneWidth,
                                                scene::kSceneHeight, &client);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(gui::enableDrop(window));
    HWND child = reinterpret_cast<HWND>(window);
    UpdateWindow(child);
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    ASSERT_GE(client.paints, 1);
    ASSERT_EQ(client.presses.size(), 1u);
    if (hostGoesFirst) {
        ownHost.reset();
        ASSERT_EQ(client.destructions, 1);
    }
    gui::disableDrop(window);
    gui::destroyWindow(window);
}

TEST(Leaks, AThousandWindowLivesLeaveNoGdiObjectWindowOrHandle) {
    const std::string className = pluginClassName();
    ASSERT_TRUE(gui::registerWindowClass(className.c_str()));
    ASSERT_TRUE(gui::initialiseOle());
    HostWindow& host = sharedHost();
    // The first life fills the system's caches (fonts, stock objects, OLE's classes).
    liveOnce(className, host, false);
    liveOnce(className, host, true);
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    const Counts before;
    const DWORD started = GetTickCount();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        liveOnce(className, host, cycle % 4 == 3);
        if (HasFatalFailure()) break;
        if (cycle % 50 == 0) pumpUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    const Counts after;
    std::printf("%d window lives in %lu ms: GDI objects %zu -> %zu, windows %zu -> %zu, "
                "kernel handles %zu -> %zu\n",
                kCycles, GetTickCount() - started, before.gdi, after.gdi, before.windows,
                after.windows, before.handles, after.handles);
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.handles, before.handles);
    gui::releaseOle();
    gui::unregisterWindowClass(className.c_str());
}

} // namespace
} // namespace quorvel::wine
