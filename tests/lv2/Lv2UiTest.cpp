// The UI's side of the port protocol, on the windows in memory: what the host sends reaches the
// UI's own effect in the effect's values, and what the effect tells its host comes back as
// writes and touches of the right ports, never as an echo of what the host sent.
#include "lv2/Lv2Ui.h"
#include "host/EffectWithEditor.h"
#include "platform/Gui.h"
#include "platform/soft/SoftTesting.h"
#include "plugins/marquil/ChanneliserEditor.h"
#include "plugins/marquil/ChanneliserEffect.h"
#include "plugins/scalomir/ForceToKeyEditor.h"
#include "plugins/scalomir/ForceToKeyEffect.h"
#include "plugins/sorvane/EnvelopeEditor.h"
#include "plugins/sorvane/EnvelopeEffect.h"
#include "plugins/sorvane/EnvelopeView.h"
#include "tests/controls/BarPixels.h"
#include "widgets/WindowFrame.h"

#include "controls/BarSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorvel::lv2test {

namespace {

using Scalomir = EffectWithEditor<ForceToKeyEffect, ForceToKeyEditor>;

// The effect the UI made last, to look into.
Scalomir* made = nullptr;

EffectBase* makeScalomir(HostCallback host) {
    made = new (std::nothrow) Scalomir(host);
    return made;
}

struct Heard {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
};

void recordWrite(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                 std::uint32_t format, const void* buffer) {
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(format, 0u);
    static_cast<Heard*>(controller)->writes.emplace_back(port, *static_cast<const float*>(buffer));
}

class Lv2UiTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kTranspose = 13;

    void SetUp() override { lv2::bindUiDescriptor(description, makeScalomir, binding); }
    void TearDown() override {
        if (handle != nullptr) binding.descriptor.cleanup(handle);
    }

    // Instantiates with ui:parent, ui:resize and ui:touch, or the features given.
    LV2UI_Handle instantiate(std::vector<const LV2_Feature*> features = {}) {
        if (features.empty()) features = {&parentFeature, &resizeFeature, &touchFeature};
        features.push_back(nullptr);
        handle = binding.descriptor.instantiate(&binding.descriptor, "urn:quorvel:scalomir", "/",
                                                recordWrite, &heard, &widget, features.data());
        return handle;
    }
    void send(std::uint32_t port, float value, std::uint32_t format = 0,
              std::uint32_t size = sizeof(float)) {
        binding.descriptor.port_event(handle, port, size, format, &value);
    }
    float parameter(std::uint32_t index) {
        return made->parameterValue(static_cast<std::int32_t>(index));
    }
    std::uint32_t input(std::uint32_t index) const { return layout.firstControlInput + index; }
    std::uint32_t output(std::uint32_t index) const { return layout.firstControlOutput + index; }

    const lv2::PluginDescription& description = lv2::scalomirDescription();
    const lv2::PortLayout layout = lv2::portLayout(description);
    lv2::UiDescriptorBinding binding{};
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    Heard heard;
    // Any pointer is a parent to the windows in memory.
    int parentWindow = 0;
    LV2UI_Resize resize{&heard, [](LV2UI_Feature_Handle data, int width, int height) {
                            static_cast<Heard*>(data)->sizes.emplace_back(width, height);
                            return 0;
                        }};
    LV2UI_Touch touch{&heard, [](LV2UI_Feature_Handle data, std::uint32_t port, bool grabbed) {
                          static_cast<Heard*>(data)->touches.emplace_back(port, grabbed);
                      }};
    LV2_Feature parentFeature{LV2_UI__parent, &parentWindow};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
};

TEST_F(Lv2UiTest, EmbedsTheEditorsWindowAndTellsItsSize) {
    ASSERT_NE(instantiate(), nullptr);
    EXPECT_EQ(widget, gui::newestChildHandle(&parentWindow));
    EXPECT_NE(widget, nullptr);
    EditorSize* size = nullptr;
    made->record().dispatchEntry(&made->record(), 13, 0, 0, &size, 0.0f);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(heard.sizes, (std::vector<std::pair<int, int>>{
                               {size->right - size->left, size->bottom - size->top}}));
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        binding.descriptor.extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->idle(handle), 0);
}

// A feature without a URI in the host's list is passed over, not compared.
TEST_F(Lv2UiTest, AFeatureWithoutAUriIsSkipped) {
    LV2_Feature nameless{nullptr, nullptr};
    ASSERT_NE(instantiate({&nameless, &parentFeature, &resizeFeature, &touchFeature}), nullptr);
    EXPECT_EQ(widget, gui::newestChildHandle(&parentWindow));
    EXPECT_EQ(heard.sizes.size(), 1u);
}

// A host that embeds nothing: the editor shows in a frame of its own, which the user's close
// ends (the next idle says so), and comes back at the next show.
TEST_F(Lv2UiTest, WithoutAParentWindowTheEditorShowsInAFrame) {
    const std::int32_t framesBefore = gui::soft::liveFrames();
    ASSERT_NE(instantiate({&resizeFeature, &touchFeature}), nullptr);
    EXPECT_EQ(widget, nullptr);
    const auto* shown = static_cast<const LV2UI_Show_Interface*>(
        binding.descriptor.extension_data(LV2_UI__showInterface));
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        binding.descriptor.extension_data(LV2_UI__idleInterface));
    ASSERT_TRUE(shown != nullptr && idle != nullptr);
    EXPECT_EQ(gui::soft::liveFrames(), framesBefore);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(shown->show(handle), 0);
        EXPECT_EQ(shown->show(handle), 0);
        ASSERT_EQ(gui::soft::liveFrames(), framesBefore + 1);
        const std::vector<gui::Window> windows = gui::soft::liveWindows();
        ASSERT_FALSE(windows.empty());
        auto* frame = static_cast<gui::Frame>(gui::soft::windowParent(windows.back()));
        EXPECT_EQ(gui::soft::frameTitle(frame), "Scalomir");
        EXPECT_EQ(idle->idle(handle), 0);
        gui::soft::requestFrameClose(frame);
        EXPECT_EQ(idle->idle(handle), 1);
        EXPECT_EQ(gui::soft::liveFrames(), framesBefore);
        EXPECT_EQ(gui::soft::liveWindows().size(), windows.size() - 1);
    }
    ASSERT_EQ(shown->show(handle), 0);
    binding.descriptor.cleanup(handle);
    handle = nullptr;
    EXPECT_EQ(gui::soft::liveFrames(), framesBefore);
    EXPECT_TRUE(heard.sizes.empty());
}

// An embedded UI's editor is in the host's window already: show makes no frame.
TEST_F(Lv2UiTest, EmbeddedUiShowsNoFrame) {
    const std::int32_t framesBefore = gui::soft::liveFrames();
    ASSERT_NE(instantiate(), nullptr);
    const auto* shown = static_cast<const LV2UI_Show_Interface*>(
        binding.descriptor.extension_data(LV2_UI__showInterface));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->show(handle), 0);
    EXPECT_EQ(gui::soft::liveFrames(), framesBefore);
    EXPECT_EQ(shown->hide(handle), 0);
    EXPECT_EQ(widget, gui::newestChildHandle(&parentWindow));
}

// What the host sends, in the port's units, against the effect value the UI's effect then holds.
TEST_F(Lv2UiTest, PortValuesReachTheEffectConverted) {
    struct Case {
        const char* what;
        std::uint32_t port;
        float sent;
        std::uint32_t parameter;
        float unitHeld;
    };
    const Case cases[] = {
        {"transposition", input(kTranspose), 5.0f, kTranspose, 5.0f},
        {"the reported transposition", output(kTranspose), -7.0f, kTranspose, -7.0f},
        {"a pitch class off", input(0), 0.0f, 0, 0.0f},
        {"the strategy", input(12), 3.0f, 12, 3.0f},
        {"past the top", input(kTranspose), 100.0f, kTranspose, 39.0f},
        {"a fraction of a step", input(kTranspose), 2.4f, kTranspose, 2.0f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(instantiate(), nullptr);
        send(c.port, c.sent);
        const lv2::ControlPort& control = description.controls[c.parameter];
        EXPECT_EQ(parameter(c.parameter), control.toEffect(c.unitHeld)) << c.what;
        EXPECT_TRUE(heard.writes.empty()) << c.what << ": the UI wrote back what the host sent";
        binding.descriptor.cleanup(handle);
        handle = nullptr;
    }
}

// Ports that are no controls of the plug-in, events in other formats or sizes, and NaN, which
// the plug-in also passes over, change nothing.
TEST_F(Lv2UiTest, OtherPortsAndFormatsAreIgnored) {
    ASSERT_NE(instantiate(), nullptr);
    send(input(kTranspose), 5.0f);
    std::vector<float> before;
    for (std::uint32_t i = 0; i < description.controls.size(); ++i)
        before.push_back(parameter(i));
    send(lv2::PortLayout::kMidiInput, 1.0f);
    send(lv2::PortLayout::kMidiOutput, 1.0f);
    send(layout.portCount, 1.0f);
    send(input(kTranspose), 5.0f, 1);
    send(input(kTranspose), 5.0f, 0, 2);
    binding.descriptor.port_event(handle, input(kTranspose), sizeof(float), 0, nullptr);
    send(input(kTranspose), std::numeric_limits<float>::quiet_NaN());
    for (std::uint32_t i = 0; i < description.controls.size(); ++i)
        EXPECT_EQ(parameter(i), before[i]) << description.controls[i].symbol;
}

// A change in the editor: begin, automation and end become a touch, the write of the unit value
// and the release, all on the control input.
TEST_F(Lv2UiTest, EditorChangesBecomeTouchedWrites) {
    ASSERT_NE(instantiate(), nullptr);
    // Off the middle of the step of +12, where a drag leaves a slider.
    const float dragged = description.controls[kTranspose].toEffect(12.0f) + 0.004f;
    ASSERT_EQ(description.controls[kTranspose].toUnit(dragged), 12.0f);
    made->beginParameterEdit(kTranspose);
    made->applyParameterAndNotify(kTranspose, dragged);
    made->endParameterEdit(kTranspose);
    const std::vector<std::pair<std::uint32_t, bool>> touches{{input(kTranspose), true},
                                                              {input(kTranspose), false}};
    EXPECT_EQ(heard.touches, touches);
    const std::vector<std::pair<std::uint32_t, float>> writes{{input(kTranspose), 12.0f}};
    EXPECT_EQ(heard.writes, writes);
    // The host sends the value back: the effect keeps the one the editor set until the next
    // idle, which brings it to what the host stores.
    send(input(kTranspose), 12.0f);
    EXPECT_EQ(parameter(kTranspose), dragged);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        binding.descriptor.extension_data(LV2_UI__idleInterface));
    EXPECT_EQ(idle->idle(handle), 0);
    EXPECT_EQ(parameter(kTranspose), description.controls[kTranspose].toEffect(12.0f));
    EXPECT_EQ(heard.writes, writes) << "taking the stored value tells the host nothing";
}

// A drag along the transposition slider passes several values inside each whole step: the host
// hears each step once.
TEST_F(Lv2UiTest, ADragWritesEachPortValueOnce) {
    ASSERT_NE(instantiate(), nullptr);
    send(input(kTranspose), 0.0f);
    std::vector<gui::soft::Step> steps{gui::soft::press(263, 50)};
    for (std::int32_t y = 49; y >= 30; --y)
        steps.push_back(gui::soft::move(263, y));
    steps.push_back(gui::soft::release());
    ASSERT_TRUE(gui::soft::play(static_cast<gui::Window>(widget), steps));
    ASSERT_GT(heard.writes.size(), 2u);
    for (std::size_t i = 1; i < heard.writes.size(); ++i)
        EXPECT_NE(heard.writes[i].second, heard.writes[i - 1].second) << "write " << i;
}

// Without ui:touch the writes still come.
TEST_F(Lv2UiTest, WritesComeWithoutTouch) {
    ASSERT_NE(instantiate({&parentFeature}), nullptr);
    made->beginParameterEdit(0);
    made->applyParameterAndNotify(0, 0.0f);
    made->endParameterEdit(0);
    const std::vector<std::pair<std::uint32_t, float>> writes{{input(0), 0.0f}};
    EXPECT_EQ(heard.writes, writes);
}

using Marquil = EffectWithEditor<ChanneliserEffect, ChanneliserEditor>;
Marquil* madeMarquil = nullptr;

EffectBase* makeMarquil(HostCallback host) {
    madeMarquil = new (std::nothrow) Marquil(host);
    return madeMarquil;
}

// Marquil's UI embedded in a window, the host holding channel 1 as hosts send at the start.
class MarquilUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui::soft::reset();
        lv2::bindUiDescriptor(description, makeMarquil, binding);
        const LV2_Feature* features[] = {&parentFeature, &resizeFeature, nullptr};
        handle = binding.descriptor.instantiate(&binding.descriptor, "urn:quorvel:marquil", "/",
                                                write, &writes, &widget, features);
        ASSERT_NE(handle, nullptr);
        send(1.0f);
        idle();
        gui::dispatchPendingPaint();
    }
    void TearDown() override {
        if (handle != nullptr) binding.descriptor.cleanup(handle);
    }
    void send(float channel) {
        binding.descriptor.port_event(handle, layout.firstControlInput, sizeof(float), 0, &channel);
    }
    void idle() {
        const auto* idler = static_cast<const LV2UI_Idle_Interface*>(
            binding.descriptor.extension_data(LV2_UI__idleInterface));
        ASSERT_EQ(idler->idle(handle), 0);
    }
    void play(const std::vector<gui::soft::Step>& steps) {
        ASSERT_TRUE(gui::soft::play(static_cast<gui::Window>(widget), steps));
    }
    static void write(LV2UI_Controller controller, std::uint32_t, std::uint32_t, std::uint32_t,
                      const void* buffer) {
        static_cast<std::vector<float>*>(controller)->push_back(*static_cast<const float*>(buffer));
    }
    // The slider holds and shows the value the plug-in makes of the channel the host stores.
    ::testing::AssertionResult showsStored(float channel) {
        const BarSlider& slider =
            *static_cast<ChanneliserEditor*>(madeMarquil->editorObject())->slider();
        const float stored = description.controls[0].toEffect(channel);
        if (madeMarquil->parameterValue(0) != stored || slider.getValue() != stored)
            return ::testing::AssertionFailure() << "slider at " << slider.getValue();
        return quorvel::testing::drawnAsBar(
            *gui::soft::windowPixels(static_cast<gui::Window>(widget)), slider, slider.bar());
    }

    const lv2::PluginDescription& description = lv2::marquilDescription();
    const lv2::PortLayout layout = lv2::portLayout(description);
    lv2::UiDescriptorBinding binding{};
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    std::vector<float> writes;
    std::vector<std::pair<int, int>> sizes;
    int parentWindow = 0;
    LV2_Feature parentFeature{LV2_UI__parent, &parentWindow};
    LV2UI_Resize resize{&sizes, [](LV2UI_Feature_Handle data, int width, int height) {
                            static_cast<std::vector<std::pair<int, int>>*>(data)->emplace_back(
                                width, height);
                            return 0;
                        }};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
};

// The host sizes its window to what the UI asks: the 250 x 70 that the editor's window covers
// and paints.
TEST_F(MarquilUiTest, AsksForTheSizeItPaints) {
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{250, 70}}));
    const gui::soft::Image& drawn = *gui::soft::windowPixels(static_cast<gui::Window>(widget));
    EXPECT_EQ(drawn.width(), 250);
    EXPECT_EQ(drawn.height(), 70);
}

// A press held still on the slider writes the channel once; once the press ends the slider
// shows what the host stores (the middle of that channel's sixteenth, not the slider's own
// 3/15), as the UI opened afresh on that channel would.
TEST_F(MarquilUiTest, AHeldPressWritesOnceAndTheSliderThenShowsTheStoredValue) {
    std::vector<gui::soft::Step> steps{gui::soft::press(65, 50)};
    steps.insert(steps.end(), 40, gui::soft::hold());
    steps.push_back(gui::soft::release());
    play(steps);
    EXPECT_EQ(writes, std::vector<float>{4.0f});
    idle();
    EXPECT_TRUE(showsStored(4.0f));
    // The host sends the value back; nothing moves and nothing is written.
    send(4.0f);
    idle();
    EXPECT_TRUE(showsStored(4.0f));
    EXPECT_EQ(writes, std::vector<float>{4.0f});
}

// The host's arrow keys move the channel one at a time, each shown as the host stores it.
TEST_F(MarquilUiTest, ArrowKeysStepTheStoredChannel) {
    play({gui::soft::press(65, 50), gui::soft::release()});
    idle();
    for (const auto& [key, channel] :
         {std::pair{13, 5.0f}, std::pair{13, 6.0f}, std::pair{11, 5.0f}}) {
        madeMarquil->record().dispatchEntry(&madeMarquil->record(), 59, 0, key, nullptr, 0.0f);
        idle();
        EXPECT_TRUE(showsStored(channel)) << "channel " << channel;
    }
    EXPECT_EQ(writes, (std::vector<float>{4.0f, 5.0f, 6.0f, 5.0f}));
}

using Sorvane = EffectWithEditor<EnvelopeEffect, EnvelopeEditor>;
Sorvane* madeSorvane = nullptr;

EffectBase* makeSorvane(HostCallback host) {
    madeSorvane = new (std::nothrow) Sorvane(host);
    return madeSorvane;
}

// Sorvane's UI after the host set the sustain to -12 dB: a press held still on each handle
// writes no port, so the host keeps the -12 dB it set.
TEST(Lv2SorvaneUiTest, AHandleHeldStillWritesNothing) {
    const lv2::PluginDescription& description = lv2::sorvaneDescription();
    lv2::UiDescriptorBinding binding{};
    lv2::bindUiDescriptor(description, makeSorvane, binding);
    Heard heard;
    int parentWindow = 0;
    LV2_Feature parentFeature{LV2_UI__parent, &parentWindow};
    const LV2_Feature* features[] = {&parentFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = binding.descriptor.instantiate(
        &binding.descriptor, "urn:quorvel:sorvane", "/", recordWrite, &heard, &widget, features);
    ASSERT_NE(handle, nullptr);
    const float sustain = -12.0f;
    binding.descriptor.port_event(handle, lv2::portLayout(description).firstControlInput + 2,
                                  sizeof sustain, 0, &sustain);
    ASSERT_FLOAT_EQ(madeSorvane->parameterValue(2), std::pow(10.0f, sustain / 20.0f));
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        binding.descriptor.extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->idle(handle), 0);
    const auto& editor = *static_cast<EnvelopeEditor*>(madeSorvane->editorObject());
    const auto& view = *static_cast<EnvelopeView*>(editor.getFrame()->widgetAt(1));
    Rect area;
    view.getSizeRect(area);
    const EnvelopeShape shape = view.shape();
    for (const Point corner : {shape.peak, shape.decayEnd, shape.releaseStart}) {
        const Point at{area.left + corner.h, area.top + corner.v};
        ASSERT_TRUE(gui::soft::play(static_cast<gui::Window>(widget),
                                    {gui::soft::press(at.h, at.v), gui::soft::hold(),
                                     gui::soft::hold(), gui::soft::release()}));
    }
    EXPECT_EQ(heard.writes, (std::vector<std::pair<std::uint32_t, float>>{}));
    binding.descriptor.cleanup(handle);
}

} // namespace

} // namespace quorvel::lv2test
