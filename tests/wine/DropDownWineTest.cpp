// The drop-down selector of the controls test plug-in in a real host window under Wine: a
// choice made with real pointer input in its owner-drawn popup, whose pixels are read from the
// popup's own window, reaching the listener with the entry's index.
#include "tests/controlstest/ControlList.h"
#include "tests/controlstest/ControlsTestReport.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/PopupMenus.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::wine {
namespace {

using controlstest::ControlsTestReport;

constexpr gui::Rgb kBox{controlstest::kDropDownBox.red, controlstest::kDropDownBox.green,
                        controlstest::kDropDownBox.blue};
constexpr gui::Rgb kInk{controlstest::kDropDownInk.red, controlstest::kDropDownInk.green,
                        controlstest::kDropDownInk.blue};
constexpr gui::Rgb kBlackPixel{0, 0, 0};
constexpr gui::Rgb kWhitePixel{255, 255, 255};

std::int32_t count(const scene::Pixels& pixels, RECT box, gui::Rgb colour) {
    std::int32_t found = 0;
    for (LONG y = box.top; y < box.bottom; ++y)
        for (LONG x = box.left; x < box.right; ++x)
            found += pixels.at(x, y) == colour;
    return found;
}

class DropDownWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << "controlstest.dll not found beside the test";
        if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
        window = plugin.open(sharedHost().handle());
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        plugin.dispatch(50, controlstest::kResetAction);
    }
    void TearDown() override { plugin.close(); }

    ControlsTestReport report() {
        return plugin.readReport<ControlsTestReport>(controlstest::kReportAction);
    }
    // Opens the popup with a real click on the selector's box; the popup stays open.
    bool openPopup(Steps& step, ShownPopup& top) {
        const Rect& box = controlstest::kDropDownRect;
        return openPopupAt(step, window, {box.left + 20, box.top + 10}, top);
    }
    bool hover(Steps& step, ShownPopup& popup, int item) {
        return hoverItem(step, popup, item, kInk);
    }
    bool choose(Steps& step, const ShownPopup& popup) { return chooseHovered(step, popup); }

    LoadedEditor plugin{"controlstest.dll"};
    HWND window = nullptr;
};

TEST_F(DropDownWine, AChoiceInTheOwnerDrawnPopupReachesTheListener) {
    ShownPopup top;
    const std::string failure = playWhilePumping(
        [&](Steps& step) { openPopup(step, top) && hover(step, top, 2) && choose(step, top); },
        "mouseup 1 key Escape");
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(pumpUntil([&] { return report().eventCount >= 1; }));
    const ControlsTestReport seen = report();
    ASSERT_EQ(seen.eventCount, 1);
    EXPECT_EQ(seen.events[0].tag, controlstest::kDropDown);
    EXPECT_EQ(seen.events[0].value, 2.0f) << "Minor is entry 2";
    EXPECT_EQ(seen.events[0].withContext, 1);

    // Scales (title), Major, Minor (selected), separator, Locked (greyed), Modes.
    ASSERT_EQ(top.items.size(), 6u);
    const scene::Pixels& pixels = top.pixels;
    for (const RECT& item : top.items)
        EXPECT_EQ(item.bottom - item.top, 18) << "measured height";
    // An item's fill leaves out its left column and top row and reaches one row lower.
    const auto inside = [](const RECT& r) {
        return RECT{r.left + 1, r.top + 1, r.right, r.bottom};
    };
    const auto textArea = [](const RECT& r) {
        return RECT{r.left + 19, r.top + 1, r.right, r.bottom};
    };
    const auto markArea = [](const RECT& r) {
        return RECT{r.left + 1, r.top + 1, r.left + 18, r.bottom};
    };
    for (int k : {0, 1, 4, 5}) {
        const RECT& r = top.items[static_cast<std::size_t>(k)];
        EXPECT_EQ(pixels.at(r.left + 5, r.top + 2), kBox) << "item " << k;
        EXPECT_EQ(pixels.at(r.right - 1, r.bottom - 1), kBox) << "item " << k;
        EXPECT_GT(count(pixels, textArea(r), kInk), 0) << "item " << k << " has ink text";
        EXPECT_EQ(count(pixels, markArea(r), kInk), 0) << "item " << k << " has no mark";
        const RECT all = inside(r);
        EXPECT_EQ(count(pixels, all, kBox) + count(pixels, all, kInk),
                  (all.right - all.left) * (all.bottom - all.top))
            << "item " << k << " in the two colours only";
    }
    const RECT& minor = top.items[2];
    EXPECT_EQ(pixels.at(minor.right - 1, minor.bottom - 1), kInk);
    EXPECT_GT(count(pixels, textArea(minor), kBox), 0) << "box-coloured text when selected";
    const RECT& separator = top.items[3];
    const LONG middle = separator.top + (separator.bottom + 1 - separator.top) / 2;
    EXPECT_EQ(pixels.at(separator.left + 2, middle - 1), kBlackPixel);
    EXPECT_EQ(pixels.at(separator.right - 3, middle - 1), kBlackPixel);
    EXPECT_EQ(pixels.at(separator.left + 2, middle), kWhitePixel);
    EXPECT_EQ(pixels.at(separator.left + 1, middle), kBox);
}

TEST_F(DropDownWine, AChoiceInTheSubMenuReachesTheListenerWithTheSubMenu) {
    ShownPopup top;
    ShownPopup modes;
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            openPopup(step, top) &&
                step(pointerTo(screenCentre(top, 5)), "pointer never reached Modes") &&
                step(
                    waitUntil([&] { return (modes.window = visiblePopup(top.window)) != nullptr; }),
                    "no sub-menu") &&
                step(readPopup(modes), "sub-menu items not readable") && hover(step, modes, 1) &&
                choose(step, modes);
        },
        "mouseup 1 key Escape Escape");
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(pumpUntil([&] { return report().eventCount >= 1; }));
    const ControlsTestReport seen = report();
    ASSERT_EQ(seen.eventCount, 1);
    EXPECT_EQ(seen.events[0].tag, controlstest::kDropDownModes);
    EXPECT_EQ(seen.events[0].value, 1.0f) << "Lydian is the sub-menu's entry 1";
    ASSERT_EQ(modes.items.size(), 3u);
    const RECT& lydian = modes.items[1];
    EXPECT_EQ(modes.pixels.at(lydian.left + 5, lydian.top + 2), kInk);
    EXPECT_EQ(modes.pixels.at(modes.items[0].left + 5, modes.items[0].top + 2), kBox);
}

} // namespace
} // namespace quorvel::wine
