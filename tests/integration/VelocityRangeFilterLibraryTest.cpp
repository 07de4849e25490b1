// Kelvost as a host drives it: note-ons pass only when their velocity lies between the two
// limits, note-offs always pass, other channel messages it handles pass whole.
#include "tests/integration/SkeletonPluginTest.h"

namespace quorvel::integration {
namespace {

constexpr SkeletonIdentity kKelvost{
    "Kelvost", "Quorvel Kelvost", fourCharacters("Qz05"), 100, 2, true, false};

class VelocityRangeFilterLibraryTest : public SkeletonPluginTest {
protected:
    VelocityRangeFilterLibraryTest() : SkeletonPluginTest("kelvost") {}

    void setLimits(float left, float right) {
        plugin().setParameter(0, left);
        plugin().setParameter(1, right);
    }

    // The velocities 1 to 127 whose note-ons pass, each note on a channel of its own.
    std::vector<int> passingVelocities() {
        std::vector<MidiEventRecord> sweep;
        for (int velocity = 1; velocity < 128; ++velocity)
            sweep.push_back(noteOn(velocity, velocity % kChannelCount, velocity, velocity));
        std::vector<int> passed;
        for (const MidiEventRecord& event : play(sweep))
            passed.push_back(event.data2);
        return passed;
    }
};

TEST_F(VelocityRangeFilterLibraryTest, IdentifiesItselfAsAMidiSkeletonPlugin) {
    expectIdentity(kKelvost);
    expectFeatureAnswers(true);
    expectOutputProperties(kKelvost);
}

TEST_F(VelocityRangeFilterLibraryTest, LimitsShowTheirNormalisedValues) {
    EXPECT_EQ(plugin().parameter(0), 0.0f);
    EXPECT_EQ(plugin().parameter(1), 1.0f);
    expectLabels(plugin(), {{"L.Limit ", " "}, {"R.Limit ", " "}});
    expectDisplays(plugin(), {{0, 0.0f, "0.000000"},
                              {1, 1.0f, "1.000000"},
                              {0, 0.25f, "0.250000"},
                              {1, 0.7f, "0.699999"}});
}

class VelocityRangeFilterRangeTest : public VelocityRangeFilterLibraryTest,
                                     public ::testing::WithParamInterface<RangeCase> {};

TEST_P(VelocityRangeFilterRangeTest, NoteOnsPassStrictlyBetweenTheLimits) {
    const RangeCase& c = GetParam();
    setLimits(c.left, c.right);
    EXPECT_EQ(passingVelocities(), c.passing);
}

// A limit typed as n is the float nearest n x 0.007874016, a few millionths of a step off n/127:
// the floats typed as 1, 64 and 100 lie below it, those typed as 63 and 126 above.
INSTANTIATE_TEST_SUITE_P(
    Limits, VelocityRangeFilterRangeTest,
    ::testing::Values(
        RangeCase{"open", 0.0f, 1.0f, valuesFrom(1, 127)},
        RangeCase{"typed 64 and 100", typedLimit(64), typedLimit(100), valuesFrom(64, 99)},
        RangeCase{"typed 64 and open", typedLimit(64), 1.0f, valuesFrom(64, 127)},
        RangeCase{"open and typed 100", 0.0f, typedLimit(100), valuesFrom(1, 99)},
        RangeCase{"typed 100 and 64", typedLimit(100), typedLimit(64), {}},
        RangeCase{"typed 64 and 64", typedLimit(64), typedLimit(64), {}},
        RangeCase{"typed 63 and open", typedLimit(63), 1.0f, valuesFrom(64, 127)},
        RangeCase{"open and typed 126", 0.0f, typedLimit(126), valuesFrom(1, 126)},
        RangeCase{"typed 1 and open", typedLimit(1), 1.0f, valuesFrom(1, 127)},
        RangeCase{"typed 126 and 127", typedLimit(126), typedLimit(127), valuesFrom(127, 127)},
        // A right limit of 0.0 and a left limit of 1.0 each close their side completely.
        RangeCase{"both 0.0", 0.0f, 0.0f, {}}, RangeCase{"both 1.0", 1.0f, 1.0f, {}}),
    rangeCaseName);

TEST_F(VelocityRangeFilterLibraryTest, TypedLimitsKeepTheVelocitiesBetweenThem) {
    expectTypedLimitsKeepTheValuesBetween(
        1, [this](float left, float right) { setLimits(left, right); },
        [this] { return passingVelocities(); });
}

TEST_F(VelocityRangeFilterLibraryTest, NoteOffsPassWhateverTheLimits) {
    setLimits(typedLimit(100), typedLimit(64));
    const std::vector<MidiEventRecord> offs{
        decorated(noteOff(60, 0, 127, 1)), decorated(noteOff(61, 15, 0, 2)),
        decorated(noteOn(62, 7, 0, 3)), decorated(noteOff(62, 7, 80, 4))};
    expectSameEvents(play({noteOn(60, 0, 80), offs[0], offs[1], offs[2], offs[3]}), offs);
}

TEST_F(VelocityRangeFilterLibraryTest, OtherMessagesPassWholeOrAreRemoved) {
    setLimits(typedLimit(64), typedLimit(100));
    const std::vector<MidiEventRecord> passing{
        decorated(noteOn(60, 3, 80, 1)), decorated(controlChange(1, 90, 2, 2)),
        decorated(freshMidiEvent(3, 0xEF, 0x12, 0x40)), decorated(freshMidiEvent(4, 0xC3, 9, 0))};
    // Velocity bytes of 128 and above are no note-on, whatever 128/127 would compare as.
    expectOnlyPassingLeave(passing,
                           {noteOn(60, 0, 128, 9), noteOn(60, 0, 200, 9), noteOn(60, 0, 30, 9)});
}

TEST_F(VelocityRangeFilterLibraryTest, ProgramChangesPassAndKeepTheLimits) {
    expectProgramChangesPassWhole({{0, typedLimit(64)}, {1, 1.0f}});
    EXPECT_EQ(passingVelocities(), valuesFrom(64, 127));
}

TEST_F(VelocityRangeFilterLibraryTest, EachPassingEventReachesTheHostAlone) {
    expectOneEventPerHostCall({noteOn(60, 0, 100, 0), noteOn(61, 1, 127, 4),
                               controlChange(7, 100, 0, 4), noteOff(60, 0, 64, 9)});
}

} // namespace
} // namespace quorvel::integration
