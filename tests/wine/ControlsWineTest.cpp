// The controls test plug-in in a real host window under Wine: a bar slider dragged with real
// pointer and Shift input, arrow keys the host forwards to the focused slider, and a thousand
// opens and closes of an editor that holds every control.
#include "tests/controlstest/ControlList.h"
#include "tests/controlstest/ControlsTestReport.h"
#include "tests/wine/EditorCycles.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/RealGestures.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quorvel::wine {
namespace {

using controlstest::ControlEvent;
using controlstest::ControlsTestReport;

constexpr std::int32_t kVirtualLeft = 11;
constexpr std::int32_t kVirtualRight = 13;
constexpr float kShiftModifier = 1.0f;

bool closeTo(float a, float b) {
    return std::fabs(a - b) < 1e-4f;
}

class ControlsWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << "controlstest.dll not found beside the test";
        host = &sharedHost();
    }
    void TearDown() override {
        plugin.onIdleRequest = nullptr;
        plugin.close();
    }
    HWND openAndPaint() {
        HWND window = plugin.open(host->handle());
        EXPECT_NE(window, nullptr);
        if (window != nullptr) UpdateWindow(window);
        return window;
    }
    // A heap copy: the report holds hundreds of events.
    std::unique_ptr<ControlsTestReport> report() {
        auto read = std::make_unique<ControlsTestReport>();
        plugin.dispatch(50, controlstest::kReportAction, sizeof *read, read.get());
        return read;
    }
    std::vector<ControlEvent> events() {
        const auto seen = report();
        const std::int32_t count = std::min(seen->eventCount, controlstest::kEventCapacity);
        return {seen->events, seen->events + count};
    }
    // The screen point of the bar slider's pointer fraction, in its middle row.
    static POINT barPoint(HWND window, double fraction) {
        RECT screen{};
        GetWindowRect(window, &screen);
        const Rect bar = controlstest::kBarRect;
        return {screen.left + bar.left + 2 + static_cast<LONG>(std::lround(fraction * 100)),
                screen.top + (bar.top + bar.bottom) / 2};
    }
    // Inside the tracking loop (on this thread) the report can be read safely: the last value
    // the listener heard, kept for the gesture's thread.
    void followChanges() {
        plugin.onIdleRequest = [this] {
            const auto seen = report();
            const std::int32_t count = std::min(seen->eventCount, controlstest::kEventCapacity);
            for (std::int32_t i = count - 1; i >= 0; --i) {
                if (seen->events[i].kind != ControlEvent::change) continue;
                lastValue = seen->events[i].value;
                break;
            }
        };
    }
    bool valueReaches(float wanted) {
        return waitUntil([&] { return closeTo(lastValue.load(), wanted); });
    }

    // Opens the editor and the entry field in it through a real press, held until the field
    // is open, with a fresh report; answers the field (null when it did not open). The keys go
    // where the X server's focus is: the host window, given it before the field opens.
    HWND openEntryField() {
        if (!keyboardToHost()) return nullptr;
        HWND window = openAndPaint();
        if (window == nullptr) return nullptr;
        plugin.dispatch(50, controlstest::kResetAction);
        std::string failure;
        HWND field = clickIntoField(window, controlstest::kEntryRect, failure);
        EXPECT_EQ(failure, "");
        return field;
    }
    // The listener heard the number typed into the entry field, once, with a context.
    void expectOneEntryChange(const char* typed) {
        const std::vector<ControlEvent> seen = events();
        ASSERT_EQ(seen.size(), 1u) << "the listener is told once, without edits around it";
        EXPECT_EQ(seen[0].kind, ControlEvent::change);
        EXPECT_EQ(seen[0].tag, controlstest::kEntry);
        EXPECT_FLOAT_EQ(seen[0].value, static_cast<float>(std::atoi(typed)) * 0.007874016f);
        EXPECT_EQ(seen[0].withContext, 1);
        EXPECT_STREQ(report()->entryText, typed);
    }

    LoadedEditor plugin{"controlstest.dll"};
    HostWindow* host = nullptr;
    std::atomic<float> lastValue{-1.0f};
};

TEST_F(ControlsWine, ABarDragIsBracketedByItsEditsAndShiftSlowsIt) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    plugin.dispatch(50, controlstest::kResetAction);
    followChanges();
    // Shift held from the press: the anchor is the value before it (0), so the pointer at 0.2
    // gives 0.02 and at 0.7 gives 0.07; once Shift is up the bar follows the pointer again.
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            if (!step(input("keydown shift"), "no shift")) return;
            if (!step(pointerTo(barPoint(window, 0.2)), "pointer never reached the bar")) return;
            Sleep(80); // Wine's cached button state lapses (WINE.md)
            step(input("mousedown 1"), "no press") &&
                step(valueReaches(0.02f), "the press did not give 0.02") &&
                step(pointerTo(barPoint(window, 0.7)), "no move") &&
                step(valueReaches(0.07f), "the shifted move did not give 0.07") &&
                step(input("keyup shift"), "shift stayed down") &&
                step(pointerTo(barPoint(window, 0.5)), "no second move") &&
                step(valueReaches(0.5f), "without shift the bar did not follow") &&
                step(input("mouseup 1"), "no release") &&
                step(waitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }),
                     "the button stayed down");
        },
        "keyup shift mouseup 1");
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<ControlEvent> seen = events();
        return !seen.empty() && seen.back().kind == ControlEvent::end;
    }));

    const std::vector<ControlEvent> seen = events();
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front().kind, ControlEvent::begin);
    EXPECT_EQ(seen.front().tag, controlstest::kBar);
    EXPECT_EQ(seen.back().kind, ControlEvent::end);
    EXPECT_EQ(seen.back().tag, controlstest::kBar);
    bool shifted = true;
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, ControlEvent::change) << i;
        EXPECT_EQ(seen[i].tag, controlstest::kBar) << i;
        EXPECT_EQ(seen[i].withContext, 1) << i;
        // Until the shifted move arrived, no value outside the shifted ones was heard.
        if (shifted) {
            EXPECT_TRUE(seen[i].value >= 0.0199f && seen[i].value <= 0.0701f) << i;
        }
        if (closeTo(seen[i].value, 0.07f)) shifted = false;
    }
    EXPECT_FALSE(shifted) << "0.07 never heard";
    EXPECT_TRUE(closeTo(seen[seen.size() - 2].value, 0.5f));
}

TEST_F(ControlsWine, ArrowKeysFromTheHostStepTheFocusedSlider) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    followChanges();
    // A real click at 0.3 gives the bar the focus.
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            if (!step(pointerTo(barPoint(window, 0.3)), "pointer never reached the bar")) return;
            Sleep(80);
            step(input("mousedown 1"), "no press") &&
                step(valueReaches(0.3f), "the press did not give 0.3") &&
                step(input("mouseup 1"), "no release") &&
                step(waitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }),
                     "the button stayed down");
        },
        "mouseup 1");
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(pumpUntil([&] { return events().back().kind == ControlEvent::end; }));
    plugin.dispatch(50, controlstest::kResetAction);

    EXPECT_EQ(plugin.dispatch(59, 0, kVirtualRight), 1);
    EXPECT_EQ(plugin.dispatch(59, 0, kVirtualLeft, nullptr, kShiftModifier), 1);
    EXPECT_EQ(plugin.dispatch(59, 'a', 0), -1) << "other keys are not handled";
    const std::vector<ControlEvent> seen = events();
    ASSERT_EQ(seen.size(), 2u) << "no edits around key steps";
    const float expected[] = {0.4f, 0.39f};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, ControlEvent::change);
        EXPECT_EQ(seen[i].tag, controlstest::kBar);
        EXPECT_NEAR(seen[i].value, expected[i], 1e-6f);
        EXPECT_EQ(seen[i].withContext, 0) << "keys pass no context";
    }
}

TEST_F(ControlsWine, ANumberTypedIntoTheEntryFieldAndEndedWithEnterReachesTheListenerOnce) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND field = openEntryField();
    ASSERT_NE(field, nullptr);
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            step(input("type 64"), "no typing") && step(input("key Return"), "no Enter") &&
                step(waitUntil([&] { return !IsWindow(field); }), "Enter did not close the field");
        },
        "keyup Return");
    ASSERT_EQ(failure, "");
    expectOneEntryChange("64");
}

TEST_F(ControlsWine, AnEditLeftOpenWhenTheEditorClosesReachesTheListener) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND field = openEntryField();
    ASSERT_NE(field, nullptr);
    SendMessageA(field, WM_CHAR, '9', 0);
    SendMessageA(field, WM_CHAR, '9', 0);
    plugin.close();
    EXPECT_FALSE(IsWindow(field));
    expectOneEntryChange("99");
}

TEST(ControlsLeaks, AThousandOpensAndClosesOfEveryControlLeaveNoGdiObjectWindowOrHandle) {
    constexpr int kCycles = 1000;
    LoadedEditor plugin("controlstest.dll");
    ASSERT_TRUE(plugin.loaded());
    const Rect bar = controlstest::kBarRect;
    // Each session also presses the bar, sends an arrow key and changes a parameter.
    expectSessionsLeakNothing(plugin, kCycles, "every-control", [&](HWND window, int index) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left + 30, bar.top + 5));
        plugin.dispatch(59, 0, kVirtualRight);
        plugin.setParameter(controlstest::kBar, static_cast<float>(index % 10) / 10.0f);
    });
    ControlsTestReport seen{};
    plugin.dispatch(50, controlstest::kReportAction, sizeof seen, &seen);
    EXPECT_EQ(seen.opens, kCycles + 2);
    EXPECT_GE(seen.controls, 10) << "every control of the list was added";
}

} // namespace
} // namespace quorvel::wine
