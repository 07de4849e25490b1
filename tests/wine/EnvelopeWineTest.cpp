// Sorvane's editor in a real host window under Wine: its panel and curve drawn, host automation
// followed at idle, real drags of the envelope's corners bracketed by the parameters they
// change, and a thousand opens and closes.
#include "tests/wine/EditorCycles.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/RealGestures.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvel::wine {
namespace {

constexpr int kEditorSize = 300;
constexpr gui::Rgb kPanel{35, 35, 52};
constexpr gui::Rgb kFrameColour{3, 3, 4};
constexpr gui::Rgb kArea{15, 15, 32};
constexpr gui::Rgb kCurve{255, 255, 255};
constexpr gui::Rgb kHandleFace{60, 61, 88};

class EnvelopeWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << "sorvane.dll not found beside the test";
        host = &sharedHost();
    }
    void TearDown() override { plugin.close(); }
    HWND openAndPaint() {
        HWND window = plugin.open(host->handle());
        EXPECT_NE(window, nullptr);
        if (window != nullptr) UpdateWindow(window);
        return window;
    }
    scene::Pixels captureEditor(HWND window) { return capture(window, kEditorSize, kEditorSize); }
    // Presses at from (editor coordinates), waits for the first begin edit, moves to to, waits
    // until the host hears value for the parameter the move changes, and lets go.
    std::string drag(HWND window, POINT from, POINT to, float value) {
        const int begun = plugin.editsBegun;
        return playRealDrag(
            {.from = screenPoint(window, from.x, from.y),
             .pressed = [&] { return plugin.editsBegun > begun; },
             .moves = {{screenPoint(window, to.x, to.y),
                        [&] { return std::fabs(plugin.lastAutomated.load() - value) < 1e-5f; },
                        "the host never heard the value"}}});
    }
    // The host's calls since the drag began, repeated automation of one parameter counted once.
    std::vector<std::string> heardOnce() const {
        std::vector<std::string> calls;
        for (const LoadedEditor::HostCall& heard : plugin.heard) {
            const char* what = heard.opcode == 0    ? "automate "
                               : heard.opcode == 43 ? "begin "
                                                    : "end ";
            const std::string call = what + std::to_string(heard.index);
            if (calls.empty() || calls.back() != call) calls.push_back(call);
        }
        return calls;
    }

    LoadedEditor plugin{"sorvane.dll"};
    HostWindow* host = nullptr;
};

TEST_F(EnvelopeWine, DrawsThePanelTheCurveAndTheFaderAndFollowsAutomationAtIdle) {
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    const scene::Pixels drawn = captureEditor(window);
    EXPECT_EQ(drawn.at(5, 100), kPanel);
    EXPECT_EQ(drawn.at(8, 48), kFrameColour);
    EXPECT_EQ(drawn.at(175, 60), kArea);
    // The corners at the defaults, a row below each (the peak's row is its handle's).
    for (const POINT corner : {POINT{80, 51}, POINT{150, 121}, POINT{220, 121}})
        EXPECT_EQ(drawn.at(corner.x, corner.y), kCurve) << corner.x;
    EXPECT_EQ(drawn.at(97, 270), kHandleFace) << "the fader's handle at 4/9";

    plugin.setParameter(0, 0.25f);
    plugin.dispatch(19);
    const scene::Pixels moved = captureEditor(window);
    EXPECT_EQ(moved.at(27, 51), kCurve) << "the peak at a quarter of its way";
    EXPECT_EQ(moved.at(80, 52), kArea);
    EXPECT_TRUE(plugin.heard.empty()) << "the host hears nothing of its own change";
}

TEST_F(EnvelopeWine, RealDragsBracketTheParametersTheirHandlesChange) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    plugin.heard.clear();
    // The peak, from 70 pixels into the view to 35: attack 0.5.
    EXPECT_EQ(drag(window, {80, 51}, {45, 51}, 0.5f), "");
    EXPECT_TRUE(pumpUntil([&] { return plugin.editsEnded == 1; }));
    EXPECT_EQ(heardOnce(), (std::vector<std::string>{"begin 0", "automate 0", "end 0"}));

    // The decay end, now at 35 + 70 pixels, pulled up 35 pixels: sustain 0.75, decay kept.
    plugin.heard.clear();
    EXPECT_EQ(drag(window, {115, 120}, {115, 85}, 0.75f), "");
    EXPECT_TRUE(pumpUntil([&] { return plugin.editsEnded == 3; }));
    EXPECT_EQ(heardOnce(),
              (std::vector<std::string>{"begin 1", "begin 2", "automate 2", "end 1", "end 2"}));
}

TEST_F(EnvelopeWine, AThousandOpensAndClosesLeakNothing) {
    expectSessionsLeakNothing(plugin, 1000, "sorvane", [&](HWND window, int index) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 270));
        plugin.setParameter(index % 5, static_cast<float>(index % 10) / 10.0f);
    });
}

} // namespace
} // namespace quorvel::wine
