// The base every plug-in editor shares: a parameter change records the value on whatever thread
// it arrives, and the controls follow at the next idle on the user-interface thread.
#include "widgets/PluginEditor.h"

#include "controls/BarGeometry.h"
#include "controls/BarSlider.h"
#include "controls/ColouredFrame.h"
#include "platform/LockCounter.h"
#include "plugins/tavrune/TransposerEffect.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/AllocationCounter.h"

#include <thread>

namespace quorvel {
namespace {

constexpr Colour kPanel{148, 154, 173, 0};
constexpr Colour kTrack{186, 192, 204, 0};
constexpr Colour kBar{107, 118, 141, 0};
constexpr Rect kSliderRect{10, 10, 90, 30};

// One bar slider for parameter 0 that counts what it is shown.
class ProbeEditor : public PluginEditor {
public:
    // The editor's size matches the frame built in open, so the whole window is the panel.
    explicit ProbeEditor(EffectBaseV2* effect) : PluginEditor(effect) { setEditorSize(100, 40); }
    ~ProbeEditor() override { close(); }

    IntPtr open(void* parentWindow) override {
        GuiEditor::open(parentWindow);
        forgetRecordedChanges();
        frame = new ColouredFrame({0, 0, 100, 40}, parentWindow, this, kPanel);
        slider = new BarSlider(kSliderRect, nullptr, 0, 9, kTrack, kBar);
        slider->setValue(effect()->parameterValue(0));
        frame->addWidget(slider);
        return 1;
    }
    void close() override {
        destroyFrame();
        slider = nullptr;
    }

    BarSlider* slider = nullptr;
    // Each showParameter call in order, so tests can count how many idles showed something and
    // with which value.
    std::vector<std::pair<std::int32_t, float>> shown;

protected:
    // Reached only from idle on the user-interface thread; index 0 moves the slider, and any other
    // index is only logged.
    void showParameter(std::int32_t index, float value) override {
        shown.emplace_back(index, value);
        if (index == 0) slider->setValue(value);
    }
};

} // namespace

namespace testing {
namespace {

class PluginEditorTest : public EditorFixture<TransposerEffect, ProbeEditor> {
protected:
    // Whether the slider's bar shows value, pixel for pixel.
    ::testing::AssertionResult barShows(float value) {
        return drawnAsBar(*editor().slider, barRect(9, 80, 20, value));
    }
};

TEST_F(PluginEditorTest, AChangeOnAnotherThreadIsOnlyRecordedAndShowsAtTheNextIdle) {
    open();
    ASSERT_TRUE(barShows(0.5f));
    // Both start at 1 so the zero checks below fail if the audio thread never stores its counts.
    std::size_t allocations = 1;
    std::size_t locks = 1;
    std::thread audio([&] {
        const std::size_t locksBefore = platform::lockCount();
        const AllocationScope scope;
        setParameter(0, 0.75f);
        allocations = scope.count();
        locks = platform::lockCount() - locksBefore;
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_TRUE(editor().shown.empty());
    // Until idle runs, the slider still holds the value read at open.
    EXPECT_FLOAT_EQ(editor().slider->getValue(), 0.5f) << "no control is written off its thread";
    EXPECT_TRUE(barShows(0.5f));

    idle();
    ASSERT_EQ(editor().shown.size(), 1u);
    EXPECT_FLOAT_EQ(editor().shown[0].second, 0.75f);
    EXPECT_TRUE(barShows(0.75f));
    idle();
    // The first idle took the recorded change, so this one finds nothing to show.
    EXPECT_EQ(editor().shown.size(), 1u) << "an idle with nothing recorded shows nothing";
}

TEST_F(PluginEditorTest, ChangesBetweenIdlesShowOnceWithTheLastValue) {
    open();
    for (float value : {0.1f, 0.9f, 0.25f})
        setParameter(0, value);
    idle();
    ASSERT_EQ(editor().shown.size(), 1u);
    EXPECT_FLOAT_EQ(editor().shown[0].second, 0.25f);
    EXPECT_TRUE(barShows(0.25f));
}

TEST_F(PluginEditorTest, ChangesWhileClosedAreForgottenAndTheNextOpenShowsTheCurrentValue) {
    setParameter(0, 0.2f);
    idle();
    open();
    // This change arrives while open, but close comes before any idle, so it is never shown; open
    // at 112 then reads 0.9 from the effect.
    setParameter(0, 0.3f);
    close();
    idle();
    setParameter(0, 0.9f);
    open();
    EXPECT_TRUE(editor().shown.empty()) << "open built the controls from the effect's values";
    EXPECT_TRUE(barShows(0.9f));
}

TEST(RecordedParametersTest, RecordsTheIndexesItHasRoomForAndNoOthers) {
    RecordedParameters recorded;
    // Index 31 stores 0.5 + 31 / 100 = 0.81, and index 0 stores 0.5; -1, 32 and 1000 fall outside
    // the 32-bit mask.
    for (std::int32_t index : {-1, 0, 31, 32, 1000})
        recorded.record(index, 0.5f + static_cast<float>(index) / 100.0f);
    // take returns the bits for indexes 0 and 31 and clears them, so the second take returns 0;
    // indexes that were not recorded read back as 0.
    EXPECT_EQ(recorded.take(), (std::uint32_t{1} << 31) | 1u);
    EXPECT_EQ(recorded.take(), 0u);
    EXPECT_FLOAT_EQ(recorded.value(31), 0.81f);
    EXPECT_FLOAT_EQ(recorded.value(0), 0.5f);
    EXPECT_EQ(recorded.value(32), 0.0f);
    EXPECT_EQ(recorded.value(-1), 0.0f);
}

} // namespace
} // namespace testing
} // namespace quorvel
