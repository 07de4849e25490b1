// The test editor of the editortest plug-in in a real host window under Wine: its window, its
// drawing, idle redraws, real mouse tracking, a real drop, and a thousand opens and closes.
#include "tests/editortest/TestScene.h"
#include "tests/wine/DragObjects.h"
#include "tests/wine/EditorCycles.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/RealGestures.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace quorvel::wine {
namespace {

using editortest::kEditorHeight;
using editortest::kEditorWidth;
using editortest::kPartCount;
using editortest::Part;

// Whether two captures differ anywhere outside box (edges of box included in it).
bool differOutside(const scene::Pixels& a, const scene::Pixels& b, const Rect& box) {
    // Only a's width and height are walked, so the caller must pass two captures of the same size.
    for (std::int32_t y = 0; y < a.height; ++y)
        for (std::int32_t x = 0; x < a.width; ++x) {
            // Right and bottom edges count as inside. A box such as {0, 0, -1, -1} contains no
            // pixel, so with it any difference anywhere returns true.
            const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            if (!inside && !(a.at(x, y) == b.at(x, y))) return true;
        }
    return false;
}

class EditorWine : public ::testing::Test {
protected:
    // The fixture's member has already tried to load the DLL; failing here stops the test before
    // its body runs.
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << "editortest.dll not found beside the test";
        host = &sharedHost();
    }
    // Closes whatever the test left open and clears the press handler on the shared host, which
    // lives on into the next test.
    void TearDown() override {
        plugin.close();
        host->onPress = nullptr;
    }
    // Opens the editor and lets its window receive its first paint.
    HWND openAndPaint() {
        HWND window = plugin.open(host->handle());
        EXPECT_NE(window, nullptr);
        if (window != nullptr) UpdateWindow(window);
        return window;
    }
    POINT originOf(HWND window) const {
        RECT rect{};
        GetWindowRect(window, &rect);
        return POINT{rect.left, rect.top};
    }
    scene::Pixels captureEditor(HWND window) {
        return capture(window, kEditorWidth, kEditorHeight);
    }

    LoadedEditor plugin;
    // Points at the process-wide host window; the fixture does not own it.
    HostWindow* host = nullptr;
};

TEST_F(EditorWine, OpensAsAChildOfTheHostWindowInTheModulesClassTitledWindow) {
    EditorSize* size = nullptr;
    ASSERT_EQ(plugin.dispatch(13, 0, 0, &size), 1);
    ASSERT_NE(size, nullptr);
    HWND window = plugin.open(host->handle());
    ASSERT_NE(window, nullptr) << "no child window of class " << plugin.className();
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    // The editor's client area must match the size reported through opcode 13 exactly.
    EXPECT_STREQ(text, "Window");
    EXPECT_EQ(GetParent(window), host->handle());
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size->right - size->left);
    EXPECT_EQ(client.bottom, size->bottom - size->top);
    // The property ole32 attaches to a window registered as a drop target.
    EXPECT_NE(GetPropA(window, "OleDropTargetInterface"), nullptr) << "no drop target";

    plugin.close();
    EXPECT_FALSE(IsWindow(window));
    // After close the module's window class must be unregistered, so GetClassInfoA has to fail.
    WNDCLASSA gone{};
    EXPECT_FALSE(GetClassInfoA(plugin.module(), plugin.className().c_str(), &gone))
        << "the class outlived its last editor";
}

TEST_F(EditorWine, DrawsTheTestSceneOnceForTheFirstPaint) {
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    const editortest::EditorTestReport report = plugin.report();
    // Exactly one draw per part: zero means a part was missed, two means the first paint drew it
    // twice.
    for (std::int32_t part = 0; part < kPartCount; ++part)
        EXPECT_EQ(report.draws[part], 1) << "part " << part;
    const scene::Pixels pixels = captureEditor(window);
    ASSERT_EQ(pixels.width, kEditorWidth);
    const std::string directory = outputDirectory();
    if (!directory.empty()) {
        EXPECT_TRUE(scene::writePpm(directory + "\\editor-win32.ppm", pixels));
    }
}

TEST_F(EditorWine, IdleDrawsNothingBeforeTheFirstPaintAndThenOnlyWhatIsDirty) {
    HWND window = plugin.open(host->handle());
    ASSERT_NE(window, nullptr);
    // A parameter changes and idle runs before any paint, and still no part may be drawn.
    plugin.setParameter(0, 0.9f);
    plugin.dispatch(19);
    for (std::int32_t part = 0; part < kPartCount; ++part)
        EXPECT_EQ(plugin.report().draws[part], 0) << "part " << part << " before the first paint";

    // Forces the first paint. The report is then zeroed so that only the draws of the later idle
    // are counted.
    UpdateWindow(window);
    plugin.resetReport();
    // This idle settles anything pending before the reference capture is taken.
    plugin.dispatch(19);
    const scene::Pixels before = captureEditor(window);
    plugin.setParameter(0, 0.25f);
    plugin.dispatch(19);
    const editortest::EditorTestReport report = plugin.report();
    for (std::int32_t part = 0; part < kPartCount; ++part)
        EXPECT_EQ(report.draws[part], part == static_cast<std::int32_t>(Part::level) ? 1 : 0)
            << "part " << part;
    const scene::Pixels after = captureEditor(window);
    // Only the level bar's rectangle may change when parameter 0 moves from 0.9 to 0.25.
    EXPECT_FALSE(differOutside(before, after, editortest::partRect(Part::level)));
    // An empty box makes any changed pixel count, proving the bar actually moved.
    EXPECT_TRUE(differOutside(before, after, {0, 0, -1, -1})) << "the level bar did not move";
}

TEST_F(EditorWine, RealMouseInputIsFollowedByTheWidgetThatTookThePress) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    plugin.resetReport();
    // Inside the tracking loop (on this thread) the report can be read safely; the pointer is
    // driven from the other.
    std::atomic<std::int32_t> polls{0};
    std::atomic<std::int32_t> lastH{-1};
    std::atomic<std::int32_t> lastV{-1};
    // Runs inside the editor's tracking loop each time it asks the host for idle. It copies report
    // fields into atomics that the gesture thread's wait conditions read.
    plugin.onIdleRequest = [&] {
        const editortest::EditorTestReport seen = plugin.report();
        lastH = seen.lastH;
        lastV = seen.lastV;
        polls = seen.polls;
    };
    // Press at (60, 160) in editor coordinates, wait for a poll, move to (200, 170) and wait until
    // the loop reports that position, then release and wait for one release; an empty string means
    // every wait succeeded.
    const std::string failure =
        playRealDrag({.from = screenPoint(window, 60, 160),
                      .pressed = [&] { return polls.load() > 0; },
                      .moves = {{screenPoint(window, 200, 170),
                                 [&] { return lastH.load() == 200 && lastV.load() == 170; },
                                 "the loop never saw the move"}},
                      .settled = [&] { return plugin.report().releases == 1; }});
    EXPECT_EQ(failure, "");
    // The handler captures locals by reference, so it is cleared before any later idle request
    // could run it after they are gone.
    plugin.onIdleRequest = nullptr;

    const editortest::EditorTestReport report = plugin.report();
    EXPECT_EQ(report.presses, 1);
    EXPECT_EQ(report.pressH, 60);
    EXPECT_EQ(report.pressV, 160);
    EXPECT_EQ(report.pressButtons & 1, 1);
    EXPECT_GE(report.polls, 2);
    EXPECT_EQ(report.lastH, 200);
    EXPECT_EQ(report.lastV, 170);
    EXPECT_EQ(report.lastButtons & 1, 1);
    EXPECT_EQ(report.releases, 1);
    EXPECT_GT(plugin.idleRequests, 0);
}

TEST_F(EditorWine, ARealDropIsOfferedToTheWidgetsAndChangesNothing) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    // Lets the first paint and queued messages finish before the report is reset and the reference
    // picture captured.
    pumpUntil([] { return false; }, std::chrono::milliseconds(20));
    plugin.resetReport();
    const scene::Pixels before = captureEditor(window);

    // A deleter that calls Release, so the data object's reference is dropped on every way out,
    // failed ASSERTs included.
    struct Released {
        void operator()(DataObject* data) const { data->Release(); }
    };
    std::unique_ptr<DataObject, Released> data(DataObject::withFiles({"C:\\windows\\win.ini"}));
    const POINT origin = originOf(window);
    // The drag starts 80 pixels right of the editor, outside it, and drops at (60, 160) inside,
    // the press point of the mouse test.
    const DragOutcome drag =
        dragWithPointer(*host, data.get(), {origin.x + kEditorWidth + 80, origin.y + 40},
                        {origin.x + 60, origin.y + 160}, false);
    EXPECT_EQ(drag.failure, "");
    // The drop reached the target, which took nothing.
    EXPECT_EQ(drag.result, DRAGDROP_S_DROP);
    EXPECT_EQ(drag.effect, DWORD{DROPEFFECT_NONE});
    const editortest::EditorTestReport report = plugin.report();
    // One drop offer reached the widgets, and it counted neither as a press nor as a reason to
    // redraw.
    EXPECT_EQ(report.dropOffers, 1);
    EXPECT_EQ(report.presses, 0);
    for (std::int32_t part = 0; part < kPartCount; ++part)
        EXPECT_EQ(report.draws[part], 0) << "part " << part;
    // Even after an idle, the picture must match the reference pixel for pixel.
    plugin.dispatch(19);
    EXPECT_FALSE(differOutside(before, captureEditor(window), {0, 0, -1, -1}));
}

TEST(EditorLeaks, AThousandOpensAndClosesLeaveNoGdiObjectWindowOrHandle) {
    constexpr int kCycles = 1000;
    LoadedEditor plugin;
    ASSERT_TRUE(plugin.loaded());
    expectSessionsLeakNothing(plugin, kCycles, "editor", [&](HWND window, int index) {
        // A press sent straight to the window rather than through real input, plus parameter 0
        // stepping through 0.0 to 0.9, so each session has something to handle and redraw.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 160));
        plugin.setParameter(0, static_cast<float>(index % 10) / 10.0f);
    });
    // The two warm-up sessions come on top of the thousand counted ones: 1002 opens.
    EXPECT_EQ(plugin.report().opens, kCycles + 2);
}

} // namespace
} // namespace quorvel::wine
