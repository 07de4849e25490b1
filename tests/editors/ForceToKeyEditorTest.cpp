// Scalomir's editor in-process on the software backend: the scale keys and their tags, the
// strategy list, and the transposition, which goes through parameter 13 so that the host
// records it.
#include "plugins/scalomir/ForceToKeyEditor.h"

#include "controls/CentredBarSlider.h"
#include "controls/DropDownSelector.h"
#include "controls/KeyboardGeometry.h"
#include "controls/LimitPair.h"
#include "controls/NoteToggleKeyboard.h"
#include "tests/editors/RangeEditorChecks.h"
#include "tests/support/AllocationCounter.h"

#include <cmath>

namespace quorvel::testing {
namespace {

using Editor = ForceToKeyEditor;
using Effect = ForceToKeyEffect;

class ForceToKeyEditorTest : public EditorFixture<Effect, Editor> {
protected:
    static constexpr Rect kBoard = Editor::kKeyboardRect;

    Point keyToPress(std::int32_t position) {
        const Point p = keyCentre(pressedKeys(1, kBoard.width(), kBoard.height()), position);
        return {kBoard.left + p.h, kBoard.top + p.v};
    }
    // The key positions drawn marked, as a string of 12 characters ('x' marked, '.' not).
    std::string markedKeys() {
        const KeyGeometry keys = drawnKeys(1, kBoard.width(), kBoard.height());
        std::string marks;
        for (std::int32_t position = 0; position < 12; ++position) {
            const Point p = keyCentre(keys, position);
            const bool white = position < keys.whiteCount;
            const gui::Rgb shown = at({kBoard.left + p.h, kBoard.top + p.v});
            const gui::Rgb marked = toRgb(white ? kRangeLightColour : kRangeDarkColour);
            EXPECT_TRUE(shown == marked || shown == toRgb(white ? kWhite : kBlack)) << position;
            marks += shown == marked ? 'x' : '.';
        }
        return marks;
    }
    std::string listText() {
        char text[ChoiceMenu::kEntryCapacity];
        editor().strategyList()->getCurrent(text, true);
        return text;
    }
    std::string fieldText() { return textOf(*editor().transposeField()); }
    Point fieldPoint() { return {Editor::kFieldRect.left + 5, Editor::kFieldRect.top + 5}; }
    ::testing::AssertionResult sliderShows(float value) {
        const CentredBarSlider& slider = *editor().transposeSlider();
        if (slider.getValue() != value)
            return ::testing::AssertionFailure() << "value " << slider.getValue();
        return drawnAsBar(slider, slider.bar());
    }
};

TEST_F(ForceToKeyEditorTest, OpensOnTheFirstPreset) {
    EditorSize* size = nullptr;
    ASSERT_EQ(dispatch(13, 0, 0, &size), 1);
    EXPECT_EQ(size->right, 284);
    EXPECT_EQ(size->bottom, 110);
    open();
    // White keys C D E F G A B marked, black keys C# D# F# G# A# not.
    EXPECT_EQ(markedKeys(), "xxxxxxx.....");
    EXPECT_EQ(listText(), "Nearest");
    EXPECT_TRUE(sliderShows(0.5f));
    EXPECT_EQ(fieldText(), "0");
    EXPECT_EQ(at({0, 0}), toRgb(kRangePanelColour));
    EXPECT_GT(count({10, 10, 60, 28}, kBlack), 0) << "Strategy :";
    EXPECT_GT(count({184, 10, 252, 28}, kBlack), 0) << "Transpose :";
}

TEST_F(ForceToKeyEditorTest, EachKeySwitchesThePitchClassOfItsTag) {
    open();
    // Key positions: C D E F G A B, then C# D# F# G# A#; each carries the parameter index of
    // its pitch class, which the host then records.
    for (std::int32_t position = 0; position < 12; ++position) {
        const float before = parameter(position);
        heard.clear();
        click(keyToPress(position));
        const float after = before >= 0.5f ? 0.0f : 1.0f;
        EXPECT_EQ(parameter(position), after) << position;
        EXPECT_EQ(automated(position), std::vector<float>{after}) << position;
        EXPECT_EQ(heard.size(), 1u) << position;
    }
    idle();
    EXPECT_EQ(markedKeys(), ".......xxxxx");
    // F sharp again: off.
    click(keyToPress(9));
    EXPECT_EQ(parameter(9), 0.0f);
    idle();
    EXPECT_EQ(markedKeys(), ".......xx.xx");
}

TEST_F(ForceToKeyEditorTest, TheListChoosesTheStrategyAndFollowsTheHost) {
    open();
    soft::chooseMenuCommand(2);
    click({Editor::kStrategyRect.left + 10, Editor::kStrategyRect.top + 5});
    EXPECT_EQ(parameter(Effect::kStrategyIndex), 0.6666667f);
    EXPECT_EQ(automated(Effect::kStrategyIndex), std::vector<float>{0.6666667f});
    EXPECT_EQ(parameterText(Effect::kStrategyIndex), "Down");
    const soft::ShownMenuPanel& panel = soft::lastShownMenu().panels.at(0);
    ASSERT_EQ(panel.items.size(), 4u);
    const char* expected[] = {"None", "Always Up", "Always Down", "Nearest"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(panel.items[i].text, expected[i]);

    const struct {
        float value;
        const char* shown;
    } bands[] = {{0.3f, "Always Up"},  {0.0f, "None"},        {0.2499f, "None"},
                 {0.25f, "Always Up"}, {0.5f, "Always Down"}, {0.75f, "Nearest"}};
    for (const auto& band : bands) {
        setParameter(Effect::kStrategyIndex, band.value);
        idle();
        EXPECT_EQ(listText(), band.shown) << band.value;
    }
}

TEST_F(ForceToKeyEditorTest, ATypedTranspositionGoesThroughParameter13WithinItsSpan) {
    open();
    const struct {
        const char* text;
        std::int32_t steps;
    } typed[] = {{"50", 39}, {"12", 12}, {"-40", -39}, {"40", 39},
                 {"-1", -1}, {"abc", 0}, {" +7x", 7},  {"-99999999999", -39}};
    for (const auto& number : typed) {
        heard.clear();
        type(fieldPoint(), number.text);
        EXPECT_EQ(fieldText(), std::to_string(number.steps)) << number.text;
        EXPECT_EQ(plugin->transposeSteps(), number.steps) << number.text;
        // The host recorded a value that gives the same count back, so a project keeps it.
        const std::vector<float> automation = automated(Effect::kTransposeIndex);
        ASSERT_EQ(automation.size(), 1u) << number.text;
        EXPECT_EQ(automation[0], parameter(Effect::kTransposeIndex));
        EXPECT_EQ(Effect::transposeStepsOf(automation[0]), number.steps) << number.text;
        EXPECT_EQ(parameterText(Effect::kTransposeIndex), std::to_string(number.steps));
        idle();
        EXPECT_TRUE(sliderShows(Editor::transposeValueOf(number.steps))) << number.text;
    }
}

TEST_F(ForceToKeyEditorTest, EveryStepCountSurvivesTheRoundTripThroughItsValue) {
    for (std::int32_t steps = -39; steps <= 39; ++steps)
        EXPECT_EQ(Effect::transposeStepsOf(Editor::transposeValueOf(steps)), steps);
    EXPECT_EQ(Editor::transposeValueOf(-39), 0.0f);
    EXPECT_EQ(Editor::transposeValueOf(0), 0.5f);
    EXPECT_EQ(Editor::transposeValueOf(39), 1.0f);
    EXPECT_EQ(Editor::transposeValueOf(400), 1.0f);
}

TEST_F(ForceToKeyEditorTest, TheSliderDragsThroughParameter13AndResetsToTheMiddle) {
    open();
    const Rect box = Editor::kSliderRect;
    const std::int32_t x = box.left + 10;
    drag({x, box.top + 40}, {x, box.top});
    EXPECT_EQ(parameter(Effect::kTransposeIndex), 1.0f);
    EXPECT_EQ(plugin->transposeSteps(), 39);
    const std::vector<std::string> sequence = heardSequence();
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence.front(), "begin 13");
    EXPECT_EQ(sequence.back(), "end 13");
    idle();
    EXPECT_EQ(fieldText(), "39");
    EXPECT_TRUE(sliderShows(1.0f));

    click({x, box.top + 60}, gui::Key::rightButton);
    EXPECT_EQ(parameter(Effect::kTransposeIndex), 0.5f);
    idle();
    EXPECT_EQ(fieldText(), "0");
    EXPECT_TRUE(sliderShows(0.5f));
}

TEST_F(ForceToKeyEditorTest, HostAutomationMovesTheControlsAtTheNextIdle) {
    open();
    AllocationScope scope;
    setParameter(Effect::kTransposeIndex, 0.9f);
    setParameter(9, 1.0f);
    EXPECT_EQ(scope.count(), 0u) << "the notice allocates nothing";
    EXPECT_EQ(fieldText(), "0");
    idle();
    EXPECT_TRUE(sliderShows(0.9f));
    EXPECT_EQ(fieldText(), "31");
    EXPECT_EQ(markedKeys(), "xxxxxxx..x..");

    // A program change while closed: the next open shows the new preset's values.
    close();
    dispatch(2, 3);
    open();
    for (std::int32_t index = 0; index < 12; ++index)
        EXPECT_EQ(editor().keyboard()->getKeyState(index) >= 0.5f, parameter(index) >= 0.5f);
    EXPECT_EQ(fieldText(), std::to_string(plugin->transposeSteps()));
}

// At one half and the floats either side of it, each key is drawn marked exactly when the
// effect keeps its pitch class in the scale, and the host's text agrees.
TEST_F(ForceToKeyEditorTest, AKeyIsDrawnOnExactlyWhenItsPitchClassIsInTheScale) {
    open();
    for (const float value : {std::nextafter(0.5f, 0.0f), 0.5f, std::nextafter(0.5f, 1.0f)}) {
        for (std::int32_t index = 0; index < Effect::kPitchClassCount; ++index)
            setParameter(index, value);
        idle();
        const bool inScale = value > 0.5f;
        EXPECT_EQ(markedKeys(), inScale ? "xxxxxxxxxxxx" : "............") << value;
        for (std::int32_t index = 0; index < Effect::kPitchClassCount; ++index) {
            EXPECT_EQ(plugin->inScale(60 + Effect::pitchClassOf(index)), inScale) << value;
            EXPECT_EQ(parameterText(index), inScale ? "on" : "off") << value;
        }
    }
}

// A key clicked before idle shows the host's change of its pitch class toggles to what the
// plug-in already holds: the host hears no repeat of its own value, and the key then shows it.
TEST_F(ForceToKeyEditorTest, AKeyBehindTheHostsChangeSendsNoRepeat) {
    open();
    for (const float value : {1.0f, 0.0f}) {
        setParameter(9, value);
        heard.clear();
        click(keyToPress(9));
        EXPECT_TRUE(heard.empty()) << value;
        EXPECT_EQ(parameter(9), value);
        idle();
        EXPECT_EQ(markedKeys(), value > 0.5f ? "xxxxxxx..x.." : "xxxxxxx.....");
    }
}

TEST_F(ForceToKeyEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    const auto cycle = [&](std::int32_t i) {
        open();
        click(keyToPress(i % 12));
        idle();
        close();
        heard.clear();
    };
    expectCyclesLeakNothing(cycle, 1000);
    EXPECT_TRUE(soft::liveWindows().empty());
}

} // namespace
} // namespace quorvel::testing
