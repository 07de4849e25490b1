// The child window: its class and title, the messages its procedure turns into client calls,
// and the host destroying it first.
#include "tests/wine/ChildWindowFixture.h"

namespace quorvel::wine {
namespace {

using BackendWindow = ChildWindowFixture;

TEST_F(BackendWindow, IsAVisibleChildOfTheHostWindowOfTheRegisteredClassTitledWindow) {
    char name[64] = {};
    GetClassNameA(child(), name, sizeof name);
    EXPECT_EQ(std::string(name), className);
    GetWindowTextA(child(), name, sizeof name);
    EXPECT_STREQ(name, "Window");
    EXPECT_EQ(GetParent(child()), host->handle());
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(child(), GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_POPUP), DWORD{WS_CHILD | WS_VISIBLE});
    EXPECT_EQ(GetWindowLongPtrA(child(), GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);

    RECT client{};
    GetClientRect(child(), &client);
    EXPECT_EQ(client.right, scene::kSceneWidth);
    EXPECT_EQ(client.bottom, scene::kSceneHeight);
    POINT hostOrigin{0, 0};
    ClientToScreen(host->handle(), &hostOrigin);
    EXPECT_EQ(gui::windowScreenOrigin(window), (gui::Pos{hostOrigin.x, hostOrigin.y}));
    EXPECT_EQ(gui::windowScreenOrigin(nullptr), (gui::Pos{0, 0}));
}

TEST_F(BackendWindow, ClassIsGlobalWithArrowCursorAndButtonFaceBackground) {
    WNDCLASSA registered{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), className.c_str(), &registered));
    EXPECT_EQ(registered.style, UINT{CS_GLOBALCLASS});
    EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(registered.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    // A second registration of the same name is an error the caller sees.
    EXPECT_FALSE(gui::registerWindowClass(className.c_str()));
}

TEST(WindowClass, StoresWhetherTheButtonsAreSwappedWhenRegistered) {
    const std::string name = "QuorvelSwapTest";
    for (const bool swapped : {true, false}) {
        SwapMouseButton(swapped ? TRUE : FALSE);
        ASSERT_TRUE(gui::registerWindowClass(name.c_str()));
        EXPECT_EQ(gui::buttonsSwapped(), swapped);
        gui::unregisterWindowClass(name.c_str());
        WNDCLASSA gone{};
        EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), name.c_str(), &gone));
    }
    SwapMouseButton(FALSE);
}

TEST_F(BackendWindow, ButtonPressesReachTheClientWithUnsignedPositions) {
    SendMessageA(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
    SendMessageA(child(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(0xFFF0, 5));
    SendMessageA(child(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(7, 0xFFFF));
    SendMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(12, 34));
    SendMessageA(child(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(12, 34));
    ASSERT_EQ(client.presses.size(), 3u);
    EXPECT_EQ(client.presses[0], (gui::Pos{12, 34}));
    EXPECT_EQ(client.presses[1], (gui::Pos{65520, 5}));
    EXPECT_EQ(client.presses[2], (gui::Pos{7, 65535}));
    for (const gui::Surface surface : client.pressSurfaces)
        EXPECT_NE(surface, nullptr);
}

TEST_F(BackendWindow, PaintsOnlyWhatIsDamagedAndLeavesAnEmptyUpdateToTheDefault) {
    // Only the child may have a paint pending: dispatchPendingPaint takes any window's.
    pumpUntil([] { return false; }, std::chrono::milliseconds(20));
    const int painted = client.paints;
    ValidateRect(child(), nullptr);
    SendMessageA(child(), WM_PAINT, 0, 0);
    EXPECT_EQ(client.paints, painted);

    const RECT damaged{10, 20, 30, 40};
    InvalidateRect(child(), &damaged, FALSE);
    gui::dispatchPendingPaint();
    EXPECT_EQ(client.paints, painted + 1);
    EXPECT_EQ(client.lastDamage, (gui::Box{10, 20, 30, 40}));
    // Nothing is pending any more.
    gui::dispatchPendingPaint();
    EXPECT_EQ(client.paints, painted + 1);
}

TEST_F(BackendWindow, DestroyingItDetachesTheClientFirst) {
    gui::destroyWindow(window);
    EXPECT_FALSE(IsWindow(child()));
    EXPECT_EQ(client.destructions, 0);
    window = nullptr;
}

TEST(HostDestroysFirst, TheClientHearsOnceAndTheDropRegistrationGoesWithTheWindow) {
    const std::string name = pluginClassName();
    ASSERT_TRUE(gui::registerWindowClass(name.c_str()));
    ASSERT_TRUE(gui::initialiseOle());
    const std::size_t handles = processHandles();
    {
        RecordingClient client;
        auto host = std::make_unique<HostWindow>();
        gui::Window window = gui::createChildWindow(name.c_str(), host->handle(), 50, 50, &client);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gui::enableDrop(window));
        HWND child = reinterpret_cast<HWND>(window);
        EXPECT_NE(GetPropA(child, "OleDropTargetInterface"), nullptr);

        host.reset();
        EXPECT_EQ(client.destructions, 1);
        EXPECT_FALSE(IsWindow(child));
        // The editor closing afterwards finds nothing left to do.
        gui::disableDrop(window);
        gui::destroyWindow(window);
        EXPECT_EQ(client.destructions, 1);
    }
    EXPECT_EQ(processHandles(), handles);
    gui::releaseOle();
    gui::unregisterWindowClass(name.c_str());
}

TEST(ChildWindow, NeedsAParentAndAClassName) {
    RecordingClient client;
    EXPECT_EQ(gui::createChildWindow("QuorvelNoSuchClass", nullptr, 10, 10, &client), nullptr);
    HostWindow host;
    EXPECT_EQ(gui::createChildWindow(nullptr, host.handle(), 10, 10, &client), nullptr);
    EXPECT_EQ(gui::createChildWindow("QuorvelNoSuchClass", host.handle(), 10, 10, &client),
              nullptr);
    gui::destroyWindow(nullptr);
    EXPECT_EQ(gui::acquireWindowSurface(nullptr), nullptr);
}

} // namespace
} // namespace quorvel::wine
