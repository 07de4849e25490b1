// Tavrune's, Lunfeth's, Gavorn's and Marquil's editors in a real host window under Wine: drawn
// in the panel's colours, following host automation at idle, taking a real drag and a number
// typed with real keys, with the host hearing the automation inside edit brackets.
#include "controls/SliderFieldEditor.h"
#include "tests/wine/EditorCycles.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/RealGestures.h"
#include "tests/wine/WineSupport.h"
#include "widgets/PaintContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace quorvel::wine {
namespace {

struct SliderFieldCase {
    const char* library;
    Rect field;
    const char* typed;
    float typedValue;
    float draggedValue; // the slider's value at x = 182: (182 - 12) / 226, stepped
    bool centred;       // the bar grows from the middle
};

void PrintTo(const SliderFieldCase& c, std::ostream* out) {
    *out << c.library;
}

constexpr std::int32_t kDragFrom = 70;
constexpr std::int32_t kDragTo = 182;
constexpr std::int32_t kSliderRow = 50;

class SliderFieldWine : public ::testing::TestWithParam<SliderFieldCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << GetParam().library << " not found beside the test";
        host = &sharedHost();
    }
    void TearDown() override { plugin.close(); }

    HWND openAndPaint() {
        HWND window = plugin.open(host->handle());
        EXPECT_NE(window, nullptr);
        if (window != nullptr) UpdateWindow(window);
        return window;
    }
    gui::Rgb pixel(HWND window, std::int32_t x, std::int32_t y) {
        return capture(window, flatPanel::kFrameRect.right, flatPanel::kFrameRect.bottom).at(x, y);
    }
    // Whether the host heard begin 0, automation of 0 ending with value, end 0.
    ::testing::AssertionResult bracketedAutomation(float value) {
        const auto& calls = plugin.heard;
        if (calls.size() < 3) return ::testing::AssertionFailure() << calls.size() << " calls";
        if (calls.front().opcode != 43 || calls.back().opcode != 44)
            return ::testing::AssertionFailure() << "no edit brackets";
        for (std::size_t i = 1; i + 1 < calls.size(); ++i)
            if (calls[i].opcode != 0 || calls[i].index != 0)
                return ::testing::AssertionFailure() << "call " << i << ": " << calls[i].opcode;
        if (calls[calls.size() - 2].value != value)
            return ::testing::AssertionFailure() << "last value " << calls[calls.size() - 2].value;
        return ::testing::AssertionSuccess();
    }

    LoadedEditor plugin{GetParam().library};
    HostWindow* host = nullptr;
};

const gui::Rgb kPanel = toRgb(flatPanel::kPanel);
const gui::Rgb kLight = toRgb(flatPanel::kLight);
const gui::Rgb kDark = toRgb(flatPanel::kDark);

TEST_P(SliderFieldWine, DrawsInThePanelColoursAndFollowsTheHostAtIdle) {
    plugin.setParameter(0, 0.0f);
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pixel(window, 2, 2), kPanel);
    EXPECT_EQ(pixel(window, 245, 65), kPanel);
    EXPECT_EQ(pixel(window, 10, kSliderRow), toRgb(kBlack)) << "the slider's outline";
    EXPECT_EQ(pixel(window, 230, kSliderRow), kLight);
    EXPECT_EQ(pixel(window, 20, kSliderRow), GetParam().centred ? kDark : kLight);

    plugin.setParameter(0, 1.0f);
    EXPECT_EQ(pixel(window, 230, kSliderRow), kLight) << "nothing is drawn before idle";
    plugin.dispatch(19);
    EXPECT_EQ(pixel(window, 230, kSliderRow), kDark);
    EXPECT_EQ(pixel(window, 20, kSliderRow), GetParam().centred ? kLight : kDark);
    EXPECT_TRUE(plugin.heard.empty()) << "the host hears nothing of its own changes";
}

TEST_P(SliderFieldWine, ARealDragIsBracketedAndStepped) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    const float dragged = GetParam().draggedValue;
    const auto editEnded = [&] {
        return !plugin.heard.empty() && plugin.heard.back().opcode == 44;
    };
    ASSERT_EQ(playRealDrag({.from = screenPoint(window, kDragFrom, kSliderRow),
                            .moves = {{screenPoint(window, kDragTo, kSliderRow),
                                       [&] { return plugin.parameter(0) == dragged; },
                                       "the drag did not reach its value"}},
                            .settled = editEnded}),
              "");
    EXPECT_TRUE(bracketedAutomation(GetParam().draggedValue));
    // The bar ends at the stepped value, which may lie left of the pointer.
    plugin.dispatch(19);
    const auto barEnd = 12 + static_cast<std::int32_t>(GetParam().draggedValue * 226);
    EXPECT_EQ(pixel(window, barEnd - 4, kSliderRow), kDark);
    EXPECT_EQ(pixel(window, barEnd + 4, kSliderRow), kLight);
}

TEST_P(SliderFieldWine, ANumberTypedWithRealKeysReachesTheHost) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    HWND window = openAndPaint();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(typeIntoField(window, GetParam().field, GetParam().typed), "");
    EXPECT_TRUE(pumpUntil([&] { return plugin.parameter(0) == GetParam().typedValue; }));
    ASSERT_EQ(plugin.heard.size(), 1u) << "one automation call, no edit brackets";
    EXPECT_EQ(plugin.heard[0].opcode, 0);
    EXPECT_EQ(plugin.heard[0].value, GetParam().typedValue);
}

TEST_P(SliderFieldWine, AThousandOpensAndClosesLeakNothing) {
    expectSessionsLeakNothing(plugin, 1000, GetParam().library, [&](HWND window, int index) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20 + index % 200, kSliderRow));
        plugin.setParameter(0, static_cast<float>(index % 10) / 10.0f);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Editors, SliderFieldWine,
    ::testing::Values(
        SliderFieldCase{
            "tavrune.dll", {85, 10, 125, 28}, "12", 0.546875f, 191 * 0.003921569f, true},
        SliderFieldCase{"lunfeth.dll",
                        {90, 10, 130, 28},
                        "60",
                        static_cast<float>(60.0 / 127),
                        95 * 0.007874016f,
                        false},
        SliderFieldCase{
            "gavorn.dll", {135, 10, 175, 28}, "2", 0.5f, static_cast<float>(170.0 / 226), false},
        SliderFieldCase{"marquil.dll",
                        {100, 10, 140, 28},
                        "10",
                        static_cast<float>(9.0 / 15),
                        11 * 0.06666667f,
                        false}),
    [](const ::testing::TestParamInfo<SliderFieldCase>& info) {
        std::string name = info.param.library;
        return name.substr(0, name.find('.'));
    });

} // namespace
} // namespace quorvel::wine
