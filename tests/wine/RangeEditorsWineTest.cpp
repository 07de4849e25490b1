// Brenlit's and Scalomir's editors in a real host window under Wine: drawn from their
// parameters, following host automation at idle, and taking a real drag, a typed number and a
// choice in their lists, which the host hears of as automation inside edit brackets.
#include "controls/BarGeometry.h"
#include "controls/FaderControl.h"
#include "controls/KeyboardGeometry.h"
#include "controls/LimitPair.h"
#include "plugins/brenlit/ControllerRangeFilterEditor.h"
#include "plugins/scalomir/ForceToKeyEditor.h"
#include "tests/wine/EditorCycles.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/PopupMenus.h"
#include "tests/wine/RealGestures.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::wine {
namespace {

using Brenlit = ControllerRangeFilterEditor;

constexpr gui::Rgb rgb(Colour colour) {
    return {colour.red, colour.green, colour.blue};
}
constexpr gui::Rgb kPanel = rgb(kRangePanelColour);
constexpr gui::Rgb kLight = rgb(kRangeLightColour);
constexpr gui::Rgb kDark = rgb(kRangeDarkColour);
constexpr gui::Rgb kFrame{0, 0, 0};
constexpr gui::Rgb kWhiteKey{255, 255, 255};
constexpr Rect kLeftSlider{10, 65, 225, 85};
constexpr std::int32_t kFromLeft = faderStyle::kHorizontal | faderStyle::kLeft;

float steps(std::int32_t n) {
    return static_cast<float>(n * static_cast<double>(0.007874016f));
}

// "begin 0", "automate 0 0.504", "end 0": what the host heard, values to three decimals.
std::vector<std::string> sequence(const std::vector<LoadedEditor::HostCall>& heard) {
    std::vector<std::string> names;
    for (const LoadedEditor::HostCall& call : heard) {
        char text[64];
        if (call.opcode == 0)
            std::snprintf(text, sizeof text, "automate %d %.3f", call.index, call.value);
        else
            std::snprintf(text, sizeof text, "%s %d", call.opcode == 43 ? "begin" : "end",
                          call.index);
        names.emplace_back(text);
    }
    return names;
}

class RangeEditorsWine : public ::testing::Test {
protected:
    void TearDown() override { plugin.close(); }

    void openIn(LoadedEditor& loaded, int width, int height) {
        ASSERT_TRUE(loaded.loaded()) << "the plug-in's DLL is not beside the test";
        window = loaded.open(sharedHost().handle());
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        editorWidth = width;
        editorHeight = height;
    }
    scene::Pixels pixels() { return capture(window, editorWidth, editorHeight); }
    // Whether a bar slider at box shows its black outline, the bar of value in the dark colour
    // and the rest light: what the software backend draws for it.
    ::testing::AssertionResult barShown(const scene::Pixels& shown, const Rect& box, float value) {
        const std::optional<Rect> bar = barRect(kFromLeft, box.width(), box.height(), value);
        for (std::int32_t y = 0; y < box.height(); ++y) {
            for (std::int32_t x = 0; x < box.width(); ++x) {
                const bool outline =
                    x == 0 || y == 0 || x == box.width() - 1 || y == box.height() - 1;
                const bool inBar =
                    bar && bar->left < x && x < bar->right && bar->top < y && y < bar->bottom;
                const gui::Rgb expected = outline ? kFrame : inBar ? kDark : kLight;
                if (shown.at(box.left + x, box.top + y) != expected)
                    return ::testing::AssertionFailure() << "at " << x << ", " << y;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // A real drag along row y from one x to another (editor coordinates), held until reached()
    // holds; then the host's edits must be one bracket around automation of index.
    void dragBracketed(LoadedEditor& loaded, std::int32_t index, std::int32_t y, std::int32_t from,
                       std::int32_t to, const std::function<bool()>& reached) {
        loaded.heard.clear();
        const auto editEnded = [&] {
            return !loaded.heard.empty() && loaded.heard.back().opcode == 44;
        };
        ASSERT_EQ(playRealDrag({.from = screenPoint(window, from, y),
                                .moves = {{screenPoint(window, to, y), reached,
                                           "the parameter never followed"}},
                                .settled = editEnded}),
                  "");
        const std::vector<std::string> heard = sequence(loaded.heard);
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard.front(), "begin " + std::to_string(index));
        EXPECT_EQ(heard.back(), "end " + std::to_string(index));
        for (std::size_t i = 1; i + 1 < heard.size(); ++i)
            EXPECT_EQ(heard[i].rfind("automate " + std::to_string(index) + " ", 0), 0u) << heard[i];
    }

    LoadedEditor plugin{"brenlit.dll"};
    HWND window = nullptr;
    int editorWidth = 0;
    int editorHeight = 0;
};

// The three range filters' panels: the limits' row and the editor's size.
struct RangePanel {
    const char* library;
    int width;
    int height;
    std::int32_t limitsTop;
};

class RangePanelWine : public RangeEditorsWine, public ::testing::WithParamInterface<RangePanel> {};

TEST_P(RangePanelWine, DrawsFollowsAutomationAtIdleAndTakesADragAndATypedLimit) {
    const RangePanel& panel = GetParam();
    LoadedEditor loaded(panel.library);
    openIn(loaded, panel.width, panel.height);
    const Rect slider{10, panel.limitsTop + 25, 225, panel.limitsTop + 45};
    const Rect rightField{320, panel.limitsTop, 360, panel.limitsTop + 18};
    const scene::Pixels shown = pixels();
    EXPECT_EQ(shown.at(0, 0), kPanel);
    EXPECT_EQ(shown.at(panel.width - 1, panel.height - 1), kPanel);
    EXPECT_TRUE(barShown(shown, slider, 0.0f));

    loaded.setParameter(0, 0.5f);
    EXPECT_TRUE(barShown(pixels(), slider, 0.0f)) << "nothing is drawn before the idle";
    loaded.dispatch(19);
    EXPECT_TRUE(barShown(pixels(), slider, 0.5f));

    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    const float dragged = static_cast<float>(150.0 / (slider.width() - 4));
    dragBracketed(loaded, 0, (slider.top + slider.bottom) / 2, slider.left + 2 + 40,
                  slider.left + 2 + 150, [&] { return loaded.parameter(0) == dragged; });
    loaded.dispatch(19);
    EXPECT_TRUE(barShown(pixels(), slider, dragged));

    loaded.heard.clear();
    ASSERT_EQ(typeIntoField(window, rightField, "20"), "");
    EXPECT_EQ(loaded.parameter(1), steps(20));
    EXPECT_EQ(sequence(loaded.heard), std::vector<std::string>{"automate 1 0.157"});
    loaded.close();
}

INSTANTIATE_TEST_SUITE_P(RangeFilters, RangePanelWine,
                         ::testing::Values(RangePanel{"brenlit.dll", 470, 100, 40},
                                           RangePanel{"valdrin.dll", 470, 100, 10},
                                           RangePanel{"kelvost.dll", 470, 65, 10}));

TEST_F(RangeEditorsWine, BrenlitsListOffersFourColumnsAndChoosesAController) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    openIn(plugin, Brenlit::kWidth, Brenlit::kHeight);
    // The list opens in four columns of 32; entry 64 heads the third.
    ShownPopup top;
    const Rect list = Brenlit::kControllerListRect;
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            openPopupAt(step, window, {list.left + 20, list.top + 8}, top) &&
                hoverItem(step, top, 64, kDark) && chooseHovered(step, top);
        },
        "mouseup 1 key Escape");
    ASSERT_EQ(failure, "");
    ASSERT_EQ(top.items.size(), 128u);
    EXPECT_EQ(top.items[32].top, top.items[0].top);
    EXPECT_GT(top.items[32].left, top.items[31].right);
    EXPECT_GT(top.items[96].left, top.items[64].right);
    ASSERT_TRUE(pumpUntil([&] { return !plugin.heard.empty(); }));
    EXPECT_EQ(plugin.parameter(2), steps(64));
    EXPECT_EQ(sequence(plugin.heard), std::vector<std::string>{"automate 2 0.504"});
}

TEST_F(RangeEditorsWine, ValdrinsKeyboardEndsCrossUnderARealDrag) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    LoadedEditor valdrin("valdrin.dll");
    openIn(valdrin, 470, 100);
    valdrin.setParameter(0, 100 / 127.0f);
    valdrin.dispatch(19);
    // The press right of the last key takes the high end, dragged past the low one onto the
    // key of note 38.
    const Rect board{10, 60, 460, 90};
    const KeyGeometry keys = drawnKeys(11, board.width(), board.height());
    const std::int32_t to = board.left + keyCentre(keys, noteToKeyPosition(38, 11)).h;
    const float high = static_cast<float>(38 / 127.0);
    dragBracketed(valdrin, 1, board.top + 25, board.right - 3, to,
                  [&] { return valdrin.parameter(1) == high; });
    valdrin.dispatch(19);
    // Marked keys are light (white) between the ends, whichever way round: C of notes 36, 48,
    // 60, 72, 84, 96 and 108 (white key 21 and every seventh after it).
    const scene::Pixels shown = pixels();
    for (std::int32_t octave = 3; octave <= 9; ++octave) {
        const Rect key = whiteKeyRect(keys, 7 * octave);
        const gui::Rgb pixel =
            shown.at(board.left + (key.left + key.right) / 2, board.top + key.bottom - 3);
        const bool between = octave >= 4 && octave <= 8; // notes 48 to 96 lie in 38 to 100
        EXPECT_EQ(pixel, between ? kLight : kWhiteKey) << "C of octave " << octave;
    }
    valdrin.close();
}

TEST_F(RangeEditorsWine, ScalomirTakesAStrategyChoiceAndATranspositionThroughItsParameters) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    LoadedEditor scalomir("scalomir.dll");
    openIn(scalomir, ForceToKeyEditor::kWidth, ForceToKeyEditor::kHeight);
    EXPECT_EQ(pixels().at(0, 0), kPanel);

    ShownPopup top;
    const Rect list = ForceToKeyEditor::kStrategyRect;
    std::string failure = playWhilePumping(
        [&](Steps& step) {
            openPopupAt(step, window, {list.left + 20, list.top + 8}, top) &&
                hoverItem(step, top, 2, kDark) && chooseHovered(step, top);
        },
        "mouseup 1 key Escape");
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(pumpUntil([&] { return !scalomir.heard.empty(); }));
    EXPECT_EQ(scalomir.parameter(12), 0.6666667f);
    EXPECT_EQ(sequence(scalomir.heard), std::vector<std::string>{"automate 12 0.667"});

    scalomir.heard.clear();
    ASSERT_EQ(typeIntoField(window, ForceToKeyEditor::kFieldRect, "50"), "");
    EXPECT_EQ(scalomir.parameter(13), 1.0f) << "limited to +39 steps";
    EXPECT_EQ(sequence(scalomir.heard), std::vector<std::string>{"automate 13 1.000"});
    scalomir.close();
}

// Each session presses the left limit's slider (Scalomir's transposition bar) and has the host
// change a parameter, which the next idle shows.
TEST(RangeEditorsLeaks, AThousandOpensAndClosesOfEachEditorLeaveNoGdiObjectWindowOrHandle) {
    const struct {
        const char* library;
        Rect pressed;
    } editors[] = {{"brenlit.dll", kLeftSlider},
                   {"valdrin.dll", {10, 35, 225, 55}},
                   {"kelvost.dll", {10, 35, 225, 55}},
                   {"scalomir.dll", ForceToKeyEditor::kSliderRect}};
    for (const auto& editor : editors) {
        LoadedEditor plugin(editor.library);
        ASSERT_TRUE(plugin.loaded()) << editor.library;
        const Rect box = editor.pressed;
        expectSessionsLeakNothing(plugin, 1000, editor.library, [&](HWND window, int index) {
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM(box.left + 5 + index % 10, box.top + 5));
            plugin.setParameter(1, static_cast<float>(index % 10) / 10.0f);
        });
    }
}

} // namespace
} // namespace quorvel::wine
