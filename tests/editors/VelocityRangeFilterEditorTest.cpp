// Kelvost's editor in-process on the software backend.
#include "plugins/kelvost/VelocityRangeFilterEditor.h"

#include "tests/editors/RangeEditorChecks.h"
#include "tests/support/AllocationCounter.h"

namespace quorvel::testing {
namespace {

using Editor = VelocityRangeFilterEditor;
using Effect = VelocityRangeFilterEffect;

class VelocityRangeFilterEditorTest : public RangeEditorTest<Effect, Editor> {
protected:
    // The note-on velocities that pass, as runs "a-b".
    std::string passingVelocities() {
        std::string runs;
        std::int32_t first = -1;
        for (std::int32_t v = 1; v <= 128; ++v) {
            const bool passing = v <= 127 && Effect::velocityInRange(static_cast<std::uint8_t>(v),
                                                                     parameter(LimitPair::kLeft),
                                                                     parameter(LimitPair::kRight));
            if (passing && first < 0) first = v;
            if (!passing && first >= 0) {
                runs +=
                    (runs.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(v - 1);
                first = -1;
            }
        }
        return runs;
    }
};

TEST_F(VelocityRangeFilterEditorTest, OpensOnTheValuesOfConstruction) {
    expectSizeBeforeAndAfterOpening(470, 65);
    expectLimitsShown("0", 0.0f, "127", 1.0f);
    EXPECT_EQ(pixels().rgb(469, 64), toRgb(kRangePanelColour));
    // Captions on the first row, fields in the light colour with a black frame beside them.
    EXPECT_GT(count({10, 10, 70, 28}, kBlack), 0);
    EXPECT_GT(count({245, 10, 315, 28}, kBlack), 0);
    const Rect field = limits().field(LimitPair::kLeft)->size();
    EXPECT_EQ(pixels().rgb(field.left, field.top), toRgb(kBlack));
    EXPECT_GT(count(field, kRangeLightColour), field.width() * field.height() / 2);
    EXPECT_GT(count(field, kRangeDarkColour), 0) << "the number";
    EXPECT_EQ(passingVelocities(), "1-127");
}

TEST_F(VelocityRangeFilterEditorTest, TypedLimitsAreWholeStepsWithinTheRange) {
    open();
    expectTypedLimits();
}

TEST_F(VelocityRangeFilterEditorTest, TypedLimitsChooseTheVelocitiesThatPass) {
    open();
    const Rect left = limits().field(LimitPair::kLeft)->size();
    const Rect right = limits().field(LimitPair::kRight)->size();
    // The stored limits of 64 and 100 both lie just below 64/127 and 100/127: the left one
    // lets 64 through, the right one keeps 100 out.
    type({left.left + 5, left.top + 5}, "64");
    EXPECT_LT(parameter(LimitPair::kLeft), 64 / 127.0);
    EXPECT_EQ(passingVelocities(), "64-127");
    type({right.left + 5, right.top + 5}, "100");
    EXPECT_LT(parameter(LimitPair::kRight), 100 / 127.0);
    EXPECT_EQ(passingVelocities(), "64-99");
    type({left.left + 5, left.top + 5}, "30");
    EXPECT_GT(parameter(LimitPair::kLeft), 30 / 127.0);
    EXPECT_EQ(passingVelocities(), "31-99");
    type({left.left + 5, left.top + 5}, "100");
    EXPECT_EQ(passingVelocities(), "");
    type({left.left + 5, left.top + 5}, "no number");
    EXPECT_EQ(parameter(LimitPair::kLeft), 0.0f);
    EXPECT_EQ(passingVelocities(), "1-99");
}

TEST_F(VelocityRangeFilterEditorTest, HostAutomationMovesTheControlsAtTheNextIdle) {
    open();
    AllocationScope scope;
    setParameter(LimitPair::kRight, 0.25f);
    setParameter(LimitPair::kLeft, 0.125f);
    EXPECT_EQ(scope.count(), 0u) << "the notice allocates nothing";
    expectLimitsShown("0", 0.0f, "127", 1.0f);
    idle();
    expectLimitsShown("16", 0.125f, "32", 0.25f);
    expectBarDrawn(LimitPair::kLeft);
    expectBarDrawn(LimitPair::kRight);
}

TEST_F(VelocityRangeFilterEditorTest, ADragIsBracketedAndTheRightButtonResets) {
    open();
    expectSliderGestures();
}

TEST_F(VelocityRangeFilterEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    expectOpenCloseCyclesLeakNothing([&](std::int32_t i) {
        const Rect box = limits().slider(LimitPair::kRight)->size();
        return Point{box.left + 2 + i % 200, box.top + 5};
    });
}

} // namespace
} // namespace quorvel::testing
