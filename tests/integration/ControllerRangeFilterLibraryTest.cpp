// Brenlit as a host drives it: control changes of the chosen controller pass only between the
// two limits, everything else it handles passes whole.
#include "tests/integration/SkeletonPluginTest.h"

namespace quorvel::integration {
namespace {

constexpr SkeletonIdentity kBrenlit{
    "Brenlit", "Quorvel Brenlit", fourCharacters("Qz02"), 100, 3, true, false};

class ControllerRangeFilterLibraryTest : public SkeletonPluginTest {
protected:
    ControllerRangeFilterLibraryTest() : SkeletonPluginTest("brenlit") {}

    void setLimits(float left, float right, int controller) {
        plugin().setParameter(0, left);
        plugin().setParameter(1, right);
        plugin().setParameter(2, static_cast<float>(controller) / 127.0f);
    }

    // The controller values 0 to 127 that pass, each sent once on a channel of its own.
    std::vector<int> passingValues(int controller) {
        std::vector<MidiEventRecord> sweep;
        for (int value = 0; value < 128; ++value)
            sweep.push_back(controlChange(controller, value, value % kChannelCount, value));
        std::vector<int> passed;
        for (const MidiEventRecord& event : play(sweep))
            passed.push_back(event.data2);
        return passed;
    }
};

TEST_F(ControllerRangeFilterLibraryTest, IdentifiesItselfAsAMidiSkeletonPlugin) {
    expectIdentity(kBrenlit);
    expectFeatureAnswers(true);
    expectOutputProperties(kBrenlit);
}

TEST_F(ControllerRangeFilterLibraryTest, ParametersShowTheirNormalisedValues) {
    EXPECT_EQ(plugin().parameter(0), 0.0f);
    EXPECT_EQ(plugin().parameter(1), 1.0f);
    EXPECT_EQ(plugin().parameter(2), 0.0f);
    expectLabels(plugin(), {{"L.Limit ", " "}, {"R.Limit ", " "}, {" CCNum  ", " "}});
    expectDisplays(plugin(), {{0, 0.0f, "0.000000"},
                              {1, 1.0f, "1.000000"},
                              {2, 0.0f, "0.000000"},
                              {0, 0.25f, "0.250000"},
                              {1, 0.7f, "0.699999"},
                              {2, 0.5f, "0.500000"}});
}

class ControllerRangeFilterRangeTest : public ControllerRangeFilterLibraryTest,
                                       public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ControllerRangeFilterRangeTest, ChosenControllerPassesStrictlyBetweenTheLimits) {
    const RangeCase& c = GetParam();
    setLimits(c.left, c.right, 7);
    EXPECT_EQ(passingValues(7), c.passing);
    // Other controllers pass with any value.
    EXPECT_EQ(passingValues(8), valuesFrom(0, 127));
}

// A limit typed as n is the float nearest n x 0.007874016, a few millionths of a step off n/127:
// the floats typed as 10, 20, 64 and 100 lie below it, those typed as 30 and 126 above.
INSTANTIATE_TEST_SUITE_P(
    Limits, ControllerRangeFilterRangeTest,
    ::testing::Values(
        RangeCase{"open", 0.0f, 1.0f, valuesFrom(0, 127)},
        RangeCase{"typed 10 and 20", typedLimit(10), typedLimit(20), valuesFrom(10, 19)},
        RangeCase{"typed 10 and open", typedLimit(10), 1.0f, valuesFrom(10, 127)},
        RangeCase{"open and typed 20", 0.0f, typedLimit(20), valuesFrom(0, 19)},
        RangeCase{"typed 30 and 20", typedLimit(30), typedLimit(20), {}},
        RangeCase{"typed 20 and 20", typedLimit(20), typedLimit(20), {}},
        RangeCase{"typed 30 and open", typedLimit(30), 1.0f, valuesFrom(31, 127)},
        RangeCase{"open and typed 126", 0.0f, typedLimit(126), valuesFrom(0, 126)},
        RangeCase{"typed 64 and 100", typedLimit(64), typedLimit(100), valuesFrom(64, 99)},
        RangeCase{"typed 1 and 126", typedLimit(1), typedLimit(126), valuesFrom(1, 126)},
        // A right limit of 0.0 and a left limit of 1.0 each close their side completely.
        RangeCase{"both 0.0", 0.0f, 0.0f, {}}, RangeCase{"both 1.0", 1.0f, 1.0f, {}},
        RangeCase{"typed 0 and 127", typedLimit(0), typedLimit(127), valuesFrom(0, 127)}),
    rangeCaseName);

TEST_F(ControllerRangeFilterLibraryTest, TypedLimitsKeepTheValuesBetweenThem) {
    expectTypedLimitsKeepTheValuesBetween(
        0, [this](float left, float right) { setLimits(left, right, 7); },
        [this] { return passingValues(7); });
}

struct ControllerCase {
    float value;
    int controller;
};

class ControllerRangeFilterNumberTest : public ControllerRangeFilterLibraryTest,
                                        public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(ControllerRangeFilterNumberTest, ChoosesTheNearestControllerNumber) {
    // Crossed limits let nothing of the chosen controller through.
    setLimits(typedLimit(30), typedLimit(20), 0);
    plugin().setParameter(2, GetParam().value);
    const int chosen = GetParam().controller;
    std::vector<MidiEventRecord> in;
    for (int controller = std::max(0, chosen - 1); controller <= std::min(127, chosen + 1);
         ++controller)
        in.push_back(controlChange(controller, 25));
    std::vector<StatusAndData> expected;
    for (const MidiEventRecord& event : in)
        if (event.data1 != chosen) expected.emplace_back(0xB0, event.data1);
    EXPECT_EQ(statusAndData(play(in)), expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ControllerRangeFilterNumberTest,
                         ::testing::Values(ControllerCase{0.0f, 0}, ControllerCase{0.0039f, 0},
                                           ControllerCase{0.004f, 1},
                                           ControllerCase{7.0f / 127.0f, 7},
                                           ControllerCase{0.496f, 63}, ControllerCase{0.5f, 64},
                                           ControllerCase{1.0f, 127}));

TEST_F(ControllerRangeFilterLibraryTest, OtherMessagesPassWholeOrAreRemoved) {
    setLimits(typedLimit(30), typedLimit(20), 7);
    const std::vector<MidiEventRecord> passing{
        decorated(noteOn(60, 0, 100, 1)),      decorated(noteOn(61, 15, 127, 1)),
        decorated(noteOn(62, 9, 0, 2)),        decorated(noteOff(60, 0, 64, 3)),
        decorated(noteOff(61, 15, 0, 3)),      decorated(freshMidiEvent(4, 0xE5, 0x12, 0x40)),
        decorated(controlChange(8, 25, 4, 5)), decorated(freshMidiEvent(6, 0xC3, 9, 0))};
    expectOnlyPassingLeave(
        passing, {noteOn(60, 0, 128, 9), noteOn(60, 0, 255, 9), controlChange(7, 25, 0, 9)});
}

TEST_F(ControllerRangeFilterLibraryTest, ProgramChangesPassAndKeepTheLimits) {
    expectProgramChangesPassWhole({{0, typedLimit(10)}, {1, typedLimit(20)}, {2, 0.5f}});
}

TEST_F(ControllerRangeFilterLibraryTest, EachPassingEventReachesTheHostAlone) {
    expectOneEventPerHostCall({controlChange(0, 10, 0, 0), controlChange(0, 127, 1, 4),
                               noteOn(60, 0, 100, 4), noteOff(60, 0, 64, 9)});
}

} // namespace
} // namespace quorvel::integration
