// The four editors of one parameter, a slider and a number field, each through the checks of
// tests/editors/SliderFieldTesting.h with its own numbers.
#include "plugins/gavorn/VelocityAmpEditor.h"
#include "plugins/lunfeth/NoteFilterEditor.h"
#include "plugins/marquil/ChanneliserEditor.h"
#include "plugins/tavrune/TransposerEditor.h"
#include "tests/editors/SliderFieldTesting.h"

#include <string>
#include <type_traits>

namespace quorvel::testing {
namespace {

const SliderFieldCases kTavruneCases{
    .fieldRect = {85, 10, 125, 28},
    .captionRect = {10, 10, 80, 28},
    .initial = {0.5f, "0"},
    .automated = {0.75f, "64"},
    .typed =
        {
            {"12", {0.546875f, "12"}},
            {"12.9", {static_cast<float>((12.9 + 128) / 256), "12"}}, // the integer part shifts
            {"200", {1.0f, "128"}},
            {"-200", {0.0f, "-128"}},
            {"semitones", {0.5f, "0"}}, // no digits: 0
            {"7", {135.0f / 256, "7"}},
            {"nan", {135.0f / 256, "7"}, false}, // no number: nothing changes
        },
    .slid =
        {
            {11, {0.0f, "-128"}},
            {238, {1.0f, "128"}},
            {125, {127 * 0.003921569f, "-1"}}, // k = 127, just below the middle
            {126, {128 * 0.003921569f, "0"}},  // k = 128
            {60, {54 * 0.003921569f, "-74"}},  // 48 / 226 x 255 = 54.2
        },
    .reset = {128 * 0.003921569f, "0"}, // 0.505 stepped down to k = 128
};

// The field shows the note the filter lets through: "all" only at 0.0, where every note passes.
const SliderFieldCases kLunfethCases{
    .fieldRect = {90, 10, 130, 28},
    .captionRect = {10, 10, 85, 28},
    .initial = {0.0f, "all"},
    .automated = {0.5f, "64"},
    .typed =
        {
            {"60", {static_cast<float>(60.0 / 127), "60"}},
            {"1", {static_cast<float>(1.0 / 127), "1"}}, // note 1 passes, not every note
            {"200", {1.0f, "127"}},
            {"-5", {0.0f, "all"}},
            {"127", {1.0f, "127"}},
            {"note", {0.0f, "all"}}, // no digits: 0
        },
    .slid =
        {
            {14, {0.007874016f, "1"}},          // k = 1
            {126, {64 * 0.007874016f, "64"}},   // k = 64: 64.5 truncated
            {238, {127 * 0.007874016f, "127"}}, // k = 127
            {11, {0.0f, "all"}},
        },
    .reset = {63 * 0.007874016f, "63"}, // 0.5 stepped down to k = 63
};

const SliderFieldCases kGavornCases{
    .fieldRect = {135, 10, 175, 28},
    .captionRect = {10, 10, 130, 28},
    .initial = {0.25f, "1.000"},
    .automated = {0.5f, "2.000"},
    .typed =
        {
            {"2", {0.5f, "2.000"}},
            {"1.5", {0.375f, "1.500"}},
            {"9", {1.0f, "4.000"}},
            {"gain", {0.0f, "0.000"}}, // no digits: 0
            {"4", {1.0f, "4.000"}},
            {"-1", {0.0f, "0.000"}},
        },
    .slid =
        {
            {11, {0.0f, "0.000"}},
            {125, {0.5f, "2.000"}},
            {69, {static_cast<float>(57.0 / 226), "1.009"}}, // continuous
            {238, {1.0f, "4.000"}},
        },
    .reset = {0.25f, "1.000"}, // a gain of 1
};

const SliderFieldCases kMarquilCases{
    .fieldRect = {100, 10, 140, 28},
    .captionRect = {10, 10, 95, 28},
    .initial = {0.0f, "1"},
    .automated = {0.5f, "9"},
    .typed =
        {
            {"10", {static_cast<float>(9.0 / 15), "10"}},
            {"16", {1.0f, "16"}},
            {"0", {0.0f, "1"}},
            {"20", {1.0f, "16"}},
            {"channel", {0.0f, "1"}}, // no digits: 0
            {"3", {static_cast<float>(2.0 / 15), "3"}},
            {"-3", {0.0f, "1"}},
        },
    .slid =
        {
            {120, {7 * 0.06666667f, "8"}}, // k = 7 selects channel 8
            {11, {0.0f, "1"}},
            {238, {15 * 0.06666667f, "16"}},
        },
    .reset = {7 * 0.06666667f, "8"}, // 0.5 stepped down to k = 7
};

template <typename EffectType, typename EditorType, const SliderFieldCases& table> struct Plugin {
    using Effect = EffectType;
    using Editor = EditorType;
    static const SliderFieldCases& cases() { return table; }
};

using Tavrune = Plugin<TransposerEffect, TransposerEditor, kTavruneCases>;
using Lunfeth = Plugin<NoteFilterEffect, NoteFilterEditor, kLunfethCases>;
using Gavorn = Plugin<VelocityAmpEffect, VelocityAmpEditor, kGavornCases>;
using Marquil = Plugin<ChanneliserEffect, ChanneliserEditor, kMarquilCases>;

template <typename P>
class SliderFieldEditorTest : public SliderFieldTest<typename P::Effect, typename P::Editor> {};

struct PluginNames {
    template <typename P> static std::string GetName(int) {
        if constexpr (std::is_same_v<P, Tavrune>) return "Tavrune";
        if constexpr (std::is_same_v<P, Lunfeth>) return "Lunfeth";
        if constexpr (std::is_same_v<P, Gavorn>) return "Gavorn";
        return "Marquil";
    }
};

using Plugins = ::testing::Types<Tavrune, Lunfeth, Gavorn, Marquil>;
TYPED_TEST_SUITE(SliderFieldEditorTest, Plugins, PluginNames);

TYPED_TEST(SliderFieldEditorTest, OpensShowingTheEffectsValue) {
    this->expectOpensAsItsValue(TypeParam::cases());
}

TYPED_TEST(SliderFieldEditorTest, ATypedNumberIsConvertedAndLimitedToTheRange) {
    this->expectTypedNumbers(TypeParam::cases());
}

TYPED_TEST(SliderFieldEditorTest, TheSliderStepsAsThePluginCounts) {
    this->expectSliderSteps(TypeParam::cases());
}

TYPED_TEST(SliderFieldEditorTest, ARightClickRestoresTheDefault) {
    this->expectRightClickReset(TypeParam::cases());
}

TYPED_TEST(SliderFieldEditorTest, FollowsTheHostAtIdleAndAfterReopening) {
    this->expectHostChangesFollowed(TypeParam::cases());
}

TYPED_TEST(SliderFieldEditorTest, AThousandSessionsLeakNothing) {
    this->expectThousandCyclesLeakNothing(TypeParam::cases());
}

// Tavrune's bar grows from the slider's middle (x = 125): left of it for a shift down, right
// of it for a shift up, nothing at no shift. The others grow from the left end.
using TavruneEditorTest = SliderFieldEditorTest<Tavrune>;
using GavornEditorTest = SliderFieldEditorTest<Gavorn>;

TEST_F(TavruneEditorTest, TheShiftBarGrowsFromTheMiddle) {
    this->open();
    const Rect left{12, 42, 124, 58};
    const Rect right{126, 42, 238, 58};
    EXPECT_EQ(this->count(left, flatPanel::kDark) + this->count(right, flatPanel::kDark), 0);
    for (const float value : {0.25f, 0.75f}) {
        this->setParameter(0, value);
        this->idle();
        EXPECT_EQ(this->count(left, flatPanel::kDark) > 0, value < 0.5f) << value;
        EXPECT_EQ(this->count(right, flatPanel::kDark) > 0, value > 0.5f) << value;
    }
}

TEST_F(GavornEditorTest, TheGainBarGrowsFromTheLeftEnd) {
    this->open();
    EXPECT_GT(this->count({12, 42, 20, 58}, flatPanel::kDark), 0) << "a gain of 1";
    EXPECT_EQ(this->count({126, 42, 238, 58}, flatPanel::kDark), 0);
}

} // namespace
} // namespace quorvel::testing
