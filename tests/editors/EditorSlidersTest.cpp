// Every slider of the nine editors as a user and a host work it: a press held still, a drag, then
// the host's arrow keys. The host hears a value only when the parameter changes, a key moves a
// stepped slider by one of its steps and a continuous one by 0.1 (0.01 with shift), and after
// every idle the editor draws what an editor opened afresh draws for the same values.
#include "tests/editors/AllEditors.h"
#include "tests/editors/EditorFixture.h"

#include <cmath>
#include <optional>
#include <vector>

namespace quorvel::testing {
namespace {

struct SliderCase {
    std::int32_t parameter;
    Point press; // on the slider, where a held press stays and a drag starts
    Point to;    // where the drag ends
    // What a stepped slider's steps count (a channel, semitones, a note) for a parameter value;
    // null for a continuous slider.
    std::int32_t (*countOf)(float value);
    // The number field of the same parameter, if the editor has one.
    std::optional<Point> field = std::nullopt;
};

std::int32_t channelOf(float value) {
    return ChanneliserEffect::channelOf(value);
}
std::int32_t shiftOf(float value) {
    return TransposerEffect::shiftOf(value);
}
std::int32_t noteOf(float value) {
    return NoteFilterEffect::chosenNoteOf(value);
}

// The two limits of a range filter's panel whose captions' top edge is at top.
std::vector<SliderCase> limitSliders(std::int32_t top) {
    return {{0, {20, top + 35}, {120, top + 35}, nullptr, Point{95, top + 9}},
            {1, {440, top + 35}, {300, top + 35}, nullptr, Point{340, top + 9}}};
}

template <typename Editor> std::vector<SliderCase> slidersOf();
template <> std::vector<SliderCase> slidersOf<ForceToKeyEditor>() {
    return {{ForceToKeyEffect::kTransposeIndex, {263, 80}, {263, 30}, nullptr, Point{228, 37}}};
}
template <> std::vector<SliderCase> slidersOf<ControllerRangeFilterEditor>() {
    return limitSliders(ControllerRangeFilterEditor::kLimitsTop);
}
template <> std::vector<SliderCase> slidersOf<NoteRangeFilterEditor>() {
    return limitSliders(NoteRangeFilterEditor::kLimitsTop);
}
template <> std::vector<SliderCase> slidersOf<EnvelopeEditor>() {
    return {{EnvelopeEffect::kSegmentTime, {80, 270}, {45, 270}, nullptr}};
}
template <> std::vector<SliderCase> slidersOf<VelocityRangeFilterEditor>() {
    return limitSliders(VelocityRangeFilterEditor::kLimitsTop);
}
template <> std::vector<SliderCase> slidersOf<ChanneliserEditor>() {
    return {{0, {70, 50}, {182, 50}, channelOf, Point{120, 19}}};
}
template <> std::vector<SliderCase> slidersOf<TransposerEditor>() {
    return {{0, {70, 50}, {182, 50}, shiftOf, Point{105, 19}}};
}
template <> std::vector<SliderCase> slidersOf<NoteFilterEditor>() {
    return {{0, {70, 50}, {182, 50}, noteOf, Point{110, 19}}};
}
template <> std::vector<SliderCase> slidersOf<VelocityAmpEditor>() {
    return {{0, {70, 50}, {182, 50}, nullptr, Point{155, 19}}};
}

// The host's arrow keys (opcode 59: virtual key in the value, modifier bits in opt).
constexpr IntPtr kLeftKey = 11;
constexpr IntPtr kRightKey = 13;
constexpr float kShiftKey = 1.0f;

template <typename Pair>
class EditorSlidersTest
    : public EditorFixture<typename Pair::EffectType, typename Pair::EditorType> {
protected:
    using Base = EditorFixture<typename Pair::EffectType, typename Pair::EditorType>;

    // What an editor opened afresh on a second instance holding the same parameter values
    // draws, pixel for pixel against this one's window.
    ::testing::AssertionResult drawnAsOpenedAfresh() {
        // Parts marked for painting (where a closed field was) are painted first, as a window
        // system would, before the fresh editor takes its first paint.
        for (int i = 0; i < 4; ++i)
            gui::dispatchPendingPaint();
        EffectRecord* fresh = runMain(automationRecordingHost, [](HostCallback host) {
            return static_cast<EffectBase*>(new (std::nothrow) typename Base::Plugin(host));
        });
        if (fresh == nullptr) return ::testing::AssertionFailure() << "no second instance";
        for (std::int32_t i = 0; i < this->record->parameterCount; ++i)
            fresh->setParameterEntry(fresh, i, this->parameter(i));
        static int freshHostWindow = 0;
        fresh->dispatchEntry(fresh, 14, 0, 0, &freshHostWindow, 0.0f);
        gui::dispatchPendingPaint();
        fresh->dispatchEntry(fresh, 19, 0, 0, nullptr, 0.0f);
        auto* editor = static_cast<GuiEditor*>(
            static_cast<typename Base::Plugin*>(EffectBase::fromRecord(fresh))->editorObject());
        const soft::Image* expected = soft::windowPixels(editor->getFrame()->window());
        const soft::Image& drawn = this->pixels();
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        if (expected == nullptr || expected->width() != drawn.width() ||
            expected->height() != drawn.height())
            result = ::testing::AssertionFailure() << "the fresh editor's window differs in size";
        for (std::int32_t y = 0; result && y < drawn.height(); ++y)
            for (std::int32_t x = 0; result && x < drawn.width(); ++x)
                if (drawn.rgb(x, y) != expected->rgb(x, y))
                    result = ::testing::AssertionFailure() << "differs at " << x << ", " << y;
        fresh->dispatchEntry(fresh, 15, 0, 0, nullptr, 0.0f);
        fresh->dispatchEntry(fresh, 1, 0, 0, nullptr, 0.0f);
        return result;
    }
    IntPtr key(IntPtr virtualKey, float modifiers = 0.0f) {
        return this->dispatch(59, 0, virtualKey, nullptr, modifiers);
    }
    // The host heard nothing but the parameter's automation, once, with the value it holds.
    ::testing::AssertionResult heardOnce(std::int32_t parameter) {
        if (this->heard.size() != 1 || this->heard[0].what != HostHeard::What::automate ||
            this->heard[0].index != parameter)
            return ::testing::AssertionFailure() << ::testing::PrintToString(this->heardSequence());
        if (this->heard[0].value != this->parameter(parameter))
            return ::testing::AssertionFailure() << "heard " << this->heard[0].value;
        return ::testing::AssertionSuccess();
    }
};

TYPED_TEST_SUITE(EditorSlidersTest, AllEditors);

// A press held still on a slider (the virtual clock runs on through the editor's idle pacing)
// tells the host the value once, inside the edit's begin and end.
TYPED_TEST(EditorSlidersTest, APressHeldStillTellsTheHostOnce) {
    for (const SliderCase& slider : slidersOf<typename TypeParam::EditorType>()) {
        this->open();
        this->heard.clear();
        std::vector<soft::Step> steps{soft::press(slider.press.h, slider.press.v)};
        steps.insert(steps.end(), 40, soft::hold());
        steps.push_back(soft::release());
        this->play(steps);
        this->idle();
        const std::vector<std::string> sequence = this->heardSequence();
        ASSERT_EQ(sequence.size(), 3u) << ::testing::PrintToString(sequence);
        EXPECT_EQ(sequence[0], "begin " + std::to_string(slider.parameter));
        EXPECT_EQ(this->heard[1].value, this->parameter(slider.parameter));
        EXPECT_EQ(sequence[2], "end " + std::to_string(slider.parameter));
        EXPECT_TRUE(this->drawnAsOpenedAfresh()) << "parameter " << slider.parameter;
        this->close();
    }
}

// After a drag, Right, Shift+Right and Left each move the parameter by one step of a stepped
// slider, or by 0.1, 0.01 and -0.1, tell the host once, and leave the editor drawn as it opens
// for the value.
TYPED_TEST(EditorSlidersTest, ArrowKeysMoveBySteadyStepsAndShowWhatThePluginHolds) {
    struct Press {
        const char* name;
        IntPtr key;
        float modifiers;
        std::int32_t steps;
        double move;
    };
    const Press presses[] = {{"Right", kRightKey, 0.0f, 1, 0.1},
                             {"Shift+Right", kRightKey, kShiftKey, 1, 0.01},
                             {"Left", kLeftKey, 0.0f, -1, -0.1}};
    for (const SliderCase& slider : slidersOf<typename TypeParam::EditorType>()) {
        const std::int32_t index = slider.parameter;
        this->open();
        this->drag(slider.press, slider.to);
        this->idle();
        EXPECT_TRUE(this->drawnAsOpenedAfresh()) << "after the drag, parameter " << index;
        for (const Press& press : presses) {
            const float before = this->parameter(index);
            this->heard.clear();
            EXPECT_EQ(this->key(press.key, press.modifiers), 1) << press.name;
            this->idle();
            const float after = this->parameter(index);
            if (slider.countOf != nullptr)
                EXPECT_EQ(slider.countOf(after), slider.countOf(before) + press.steps)
                    << press.name << " from " << before;
            else
                EXPECT_NEAR(after, before + press.move, 1e-6) << press.name;
            EXPECT_TRUE(this->heardOnce(index)) << press.name << ", parameter " << index;
            EXPECT_TRUE(this->drawnAsOpenedAfresh()) << press.name << ", parameter " << index;
        }
        this->close();
    }
}

// A number typed into the field moves the slider without drawing it there; a gesture on the
// slider that gives back the value it was last drawn at is still a change from the typed one.
// Each gesture is made once, then again after the number: the plug-in, the host and the picture
// come back to the gesture's value.
TYPED_TEST(EditorSlidersTest, AGestureAfterATypedNumberTakesItsValue) {
    struct Gesture {
        const char* name;
        bool control;
        std::vector<soft::Step> (*steps)(Point press, Point to);
    };
    const Gesture gestures[] = {
        {"a press held still", false,
         [](Point, Point to) {
             return std::vector<soft::Step>{soft::press(to.h, to.v), soft::hold(), soft::hold(),
                                            soft::release()};
         }},
        {"Ctrl+click", true,
         [](Point press, Point) {
             return std::vector<soft::Step>{soft::press(press.h, press.v), soft::release()};
         }},
    };
    const auto make = [this](const Gesture& gesture, const SliderCase& slider) {
        soft::setKeyDown(gui::Key::control, gesture.control);
        this->play(gesture.steps(slider.press, slider.to));
        soft::setKeyDown(gui::Key::control, false);
        this->idle();
    };
    for (const SliderCase& slider : slidersOf<typename TypeParam::EditorType>()) {
        if (!slider.field) continue;
        const std::int32_t index = slider.parameter;
        for (const Gesture& gesture : gestures) {
            this->open();
            make(gesture, slider);
            const float made = this->parameter(index);
            this->type(*slider.field, "9");
            ASSERT_NE(this->parameter(index), made) << gesture.name << ", parameter " << index;
            this->heard.clear();
            make(gesture, slider);
            EXPECT_EQ(this->parameter(index), made) << gesture.name << ", parameter " << index;
            EXPECT_EQ(this->automated(index), std::vector<float>{made})
                << gesture.name << ", parameter " << index;
            EXPECT_TRUE(this->drawnAsOpenedAfresh()) << gesture.name << ", parameter " << index;
            this->close();
        }
    }
}

} // namespace
} // namespace quorvel::testing
