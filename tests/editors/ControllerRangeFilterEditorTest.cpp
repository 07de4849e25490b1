// Brenlit's editor in-process on the software backend: what it shows after construction and
// after host automation, the controller list and its four columns, typed limits, drags, and a
// thousand opens and closes.
#include "plugins/brenlit/ControllerRangeFilterEditor.h"

#include "controls/BarSlider.h"
#include "controls/DropDownSelector.h"
#include "controls/EntryField.h"
#include "host/Conversions.h"

#include "tests/editors/RangeEditorChecks.h"
#include "tests/support/AllocationCounter.h"
#include <limits>

namespace quorvel::testing {
namespace {

using Editor = ControllerRangeFilterEditor;
using Effect = ControllerRangeFilterEffect;

// Adds two helpers for Brenlit's controller list to the shared range-editor checks.
class ControllerRangeFilterEditorTest : public RangeEditorTest<Effect, Editor> {
protected:
    // Reads the list's current entry into a buffer of the menu's entry capacity, so the returned
    // string is what the list shows.
    std::string listText() {
        char text[ChoiceMenu::kEntryCapacity];
        editor().controllerList()->getCurrent(text, true);
        return text;
    }
    void choose(std::int32_t entry) {
        // The backend is told which entry to pick before the click, because the menu it answers
        // with is shown while the press on the list is played.
        soft::chooseMenuCommand(entry);
        const Rect box = Editor::kControllerListRect;
        play({soft::press(box.left + 10, box.top + 5), soft::release()});
    }
};

TEST_F(ControllerRangeFilterEditorTest, OpensOnTheValuesOfConstruction) {
    // Brenlit's panel is 470 by 100, so (469, 99) below is its last pixel.
    expectSizeBeforeAndAfterOpening(470, 100);
    EXPECT_EQ(listText(), "0 - Bank Select");
    expectLimitsShown("0", 0.0f, "127", 1.0f);
    EXPECT_EQ(pixels().rgb(0, 0), toRgb(kRangePanelColour));
    EXPECT_EQ(pixels().rgb(469, 99), toRgb(kRangePanelColour));
    // The left bar at 0 and the right bar at 1.0 fill nothing: both boxes show only light.
    for (std::int32_t limit : {LimitPair::kLeft, LimitPair::kRight}) {
        const Rect box = limits().slider(limit)->size();
        // The box shrunk inside its edge, whose pixel count must equal its area, meaning no bar
        // colour anywhere.
        const Rect inner{box.left + 1, box.top + 1, box.right - 2, box.bottom - 2};
        EXPECT_EQ(count(inner, kRangeLightColour), inner.width() * inner.height()) << limit;
    }
    // The captions sit at their rectangles, 30 pixels lower than on the other range panels.
    EXPECT_GT(count({10, 40, 70, 58}, kBlack), 0);
    EXPECT_GT(count({10, 10, 85, 28}, kBlack), 0);
    // A 450 by 9 strip between caption rows holds only panel colour: 4050 pixels.
    EXPECT_EQ(count({10, 30, 460, 39}, kRangePanelColour), 450 * 9);
}

TEST_F(ControllerRangeFilterEditorTest, TheListOffersAll128ControllersInFourColumnsOf32) {
    open();
    choose(64);
    const soft::ShownMenuPanel& panel = soft::lastShownMenu().panels.at(0);
    ASSERT_EQ(panel.items.size(), 128u);
    for (std::size_t i = 0; i < 128; ++i) {
        // Only items 32, 64 and 96 carry a column break, giving four columns of 32.
        const bool breaks = (panel.items[i].flags & gui::menu::kColumnBreak) != 0;
        EXPECT_EQ(breaks, i % 32 == 0 && i != 0) << i;
    }
    // Item 31 shares item 0's column; item 32 starts to its right at the same top.
    EXPECT_EQ(panel.items[31].box.left, panel.items[0].box.left);
    EXPECT_GT(panel.items[32].box.left, panel.items[31].box.right);
    EXPECT_EQ(panel.items[32].box.top, panel.items[0].box.top);
    EXPECT_GT(panel.items[96].box.left, panel.items[64].box.right);

    // The choice goes to the host and the effect, which then filters controller 64.
    const float stored = steps(64);
    // Choosing entry 64 stores its step value and sends exactly one automation of it.
    EXPECT_EQ(parameter(Effect::kControllerNumber), stored);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{automate(Effect::kControllerNumber, stored)});
    // Rounding 127 times the stored value gives back controller 64.
    EXPECT_EQ(nearestWhole(127.0 * stored), 64) << "the controller the effect then filters";
    idle();
    // The list text follows the choice only after an idle.
    EXPECT_EQ(listText(), "64 - Hold Pedal (bool)");
}

TEST_F(ControllerRangeFilterEditorTest, ControllerNamesKeepTheirNumbersAndTexts) {
    open();
    const struct {
        std::int32_t entry;
        // Texts are compared exactly as the list gives them, including entries with nothing after
        // the dash.
        const char* text;
    } names[] = {{0, "0 - Bank Select"},
                 {3, "3 - "},
                 {13, "13 - Effect COntrol 2 (c)"},
                 {31, "31 - "},
                 {66, "66 - Sustenuto Pedal (bool)"},
                 {101, "101 - RPN (c)"},
                 {119, "119 - "},
                 {127, "127 - Poly Operation"}};
    DropDownSelector* list = editor().controllerList();
    ASSERT_EQ(list->getEntryCount(), 128);
    for (const auto& name : names) {
        char text[ChoiceMenu::kEntryCapacity];
        ASSERT_TRUE(list->getEntry(name.entry, text));
        EXPECT_STREQ(text, name.text);
    }
}

TEST_F(ControllerRangeFilterEditorTest, HostAutomationMovesTheControlsAtTheNextIdle) {
    open();
    // The scope counts allocations made by the two host changes alone.
    AllocationScope scope;
    setParameter(Effect::kControllerNumber, 7 / 127.0f);
    setParameter(Effect::kLeftLimit, 0.5f);
    EXPECT_EQ(scope.count(), 0u) << "the notice allocates nothing";
    // The editor only notes the change; its controls move at the idle.
    EXPECT_EQ(listText(), "0 - Bank Select") << "nothing changes before the idle";
    EXPECT_EQ(textOf(*limits().field(LimitPair::kLeft)), "0");
    idle();
    EXPECT_EQ(listText(), "7 - Volume (c)");
    // 0.5 is 63.5 on the 0 to 127 scale and shows as 64.
    expectLimitsShown("64", 0.5f, "127", 1.0f);
    expectBarDrawn(LimitPair::kLeft);

    // Closed, the editor ignores changes; reopened, it shows the values of then.
    dispatch(15);
    setParameter(Effect::kControllerNumber, 120 / 127.0f);
    setParameter(Effect::kRightLimit, 20 / 127.0f);
    open();
    EXPECT_EQ(listText(), "120 - All Sound Off");
    // 20/127 on the right limit shows as 20.
    expectLimitsShown("64", 0.5f, "20", 20 / 127.0f);
    expectBarDrawn(LimitPair::kRight);
}

TEST_F(ControllerRangeFilterEditorTest, ValuesOutsideTheRangeFromTheHostShowSafely) {
    open();
    setParameter(Effect::kControllerNumber, 7 / 127.0f);
    idle();
    // The host's entry keeps values within 0 to 1 (NaN as 0): the list and the field show the
    // ends.
    const struct {
        float value;
        const char* entry;
        const char* limit;
    } cases[] = {{2.0f, "127 - Poly Operation", "127"},
                 {std::numeric_limits<float>::infinity(), "127 - Poly Operation", "127"},
                 {-1.0f, "0 - Bank Select", "0"},
                 {std::numeric_limits<float>::quiet_NaN(), "0 - Bank Select", "0"}};
    for (const auto& c : cases) {
        // The same out-of-range value goes to the controller and to the left limit, so both ends
        // are checked together.
        setParameter(Effect::kControllerNumber, c.value);
        setParameter(Effect::kLeftLimit, c.value);
        idle();
        EXPECT_EQ(listText(), c.entry) << c.value;
        EXPECT_EQ(textOf(*limits().field(LimitPair::kLeft)), c.limit) << c.value;
    }
}

TEST_F(ControllerRangeFilterEditorTest, TypedLimitsAreWholeStepsWithinTheRange) {
    open();
    // The typed-limit checks are shared with the other range editors through the base fixture.
    expectTypedLimits();
}

TEST_F(ControllerRangeFilterEditorTest, ADragIsBracketedAndTheRightButtonResets) {
    open();
    expectSliderGestures();
}

TEST_F(ControllerRangeFilterEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    // For cycle i the press lands 2 to 201 pixels into the left slider, e.g. cycle 205 at left +
    // 7, always 5 pixels below its top.
    expectOpenCloseCyclesLeakNothing([&](std::int32_t i) {
        const Rect box = limits().slider(LimitPair::kLeft)->size();
        return Point{box.left + 2 + i % 200, box.top + 5};
    });
}

} // namespace
} // namespace quorvel::testing
