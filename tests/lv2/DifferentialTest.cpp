// The same effect through its VST 2 library and through its LV2 bundle loaded with lilv, driven
// with the same random MIDI over a table of settings: the MIDI that comes out is byte for byte
// the same, Sorvane's audio sample for sample, and what the effect changes itself is reported
// on the control outputs.
#include "host/EventLists.h"
#include "lv2/AllDescriptions.h"
#include "lv2/AtomInput.h"
#include "tests/integration/LoadedPlugin.h"
#include "tests/lv2/LilvHost.h"
#include "tests/lv2/RandomMidi.h"

#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quorvel::lv2test {

namespace {

// Both sides are instantiated at this rate, and every block they play has this many frames.
constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kBlockFrames = 256;
// Each setting plays a few blocks, and every plug-in at least this many in all.
constexpr std::size_t kBlocksPerSetting = 3;
// The total is a floor rather than a cap, because the blocks per setting come from integer
// division of this number by the setting count.
constexpr std::size_t kLeastBlocks = 300;

using Setting = std::vector<float>; // one value per control, in the port units

// The values come in the order of description.controls, which is also the VST parameter index that
// apply writes.
std::vector<float> defaultsOf(const lv2::PluginDescription& description) {
    std::vector<float> values;
    for (const lv2::ControlPort& control : description.controls)
        values.push_back(control.defaultValue);
    return values;
}

// Every whole setting of each integer control and five points across each continuous one,
// the others at their defaults.
std::vector<Setting> settingsOf(const lv2::PluginDescription& description) {
    // Each setting moves one control and leaves the rest at their defaults, so controls are never
    // varied together. A continuous control of range 0 to 1 adds 0, 0.25, 0.5, 0.75 and 1, and an
    // integer control from -2 to 2 adds five settings.
    std::vector<Setting> settings;
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const lv2::ControlPort& control = description.controls[i];
        if (control.kind == lv2::ControlKind::continuous) {
            for (int step = 0; step <= 4; ++step) {
                Setting setting = defaultsOf(description);
                // The product is a float before the division by 4, so the ends are exactly minimum
                // and maximum. For example, step 2 on a range of -24 to 24 gives -24 + 48 * 2 / 4
                // = 0.
                setting[i] = control.minimum + (control.maximum - control.minimum) * step / 4;
                settings.push_back(setting);
            }
            continue;
        }
        // Both bounds are truncated toward zero first, so a bound with a fraction is cut to the
        // whole number nearer zero.
        for (int value = static_cast<int>(control.minimum);
             value <= static_cast<int>(control.maximum); ++value) {
            Setting setting = defaultsOf(description);
            setting[i] = static_cast<float>(value);
            settings.push_back(setting);
        }
    }
    return settings;
}

// The presets a host offers, as the control values they set.
std::vector<Setting> presetsOf(const lv2::PluginDescription& description,
                               const LilvPlugin* plugin) {
    // lilv lists every resource related to the plug-in that is a preset. Each one's data is loaded
    // into the world before lilv builds a state from it, and its port values are then read back.
    LilvHost& host = LilvHost::shared();
    std::vector<Setting> settings;
    LilvNodes* presets = lilv_plugin_get_related(plugin, host.node(LV2_PRESETS__Preset));
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(host.world(), preset);
        LilvState* state = lilv_state_new_from_world(host.world(), host.uridMap(), preset);
        // A preset that lilv cannot turn into a state is skipped instead of failing the test.
        if (state == nullptr) continue;
        // The callback is a lambda without captures, so the description and the setting under
        // construction travel through the void* user data as this pair.
        std::pair<const lv2::PluginDescription*, Setting> into{&description,
                                                               defaultsOf(description)};
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void* value, std::uint32_t size,
               std::uint32_t) {
                auto& [owner, setting] = *static_cast<decltype(into)*>(data);
                // Each emitted value is matched by symbol against the controls. Values whose size
                // is not a float, and symbols that are not controls, leave the setting unchanged.
                for (std::size_t c = 0; c < owner->controls.size(); ++c)
                    if (std::strcmp(owner->controls[c].symbol, symbol) == 0 &&
                        size == sizeof(float))
                        std::memcpy(&setting[c], value, sizeof(float));
            },
            &into);
        // The setting is kept even when the preset named no matching control, and then it plays as
        // the defaults.
        settings.push_back(into.second);
        lilv_state_free(state);
    }
    lilv_nodes_free(presets);
    return settings;
}

// Turns what the VST side emitted into the LV2 form, cutting each message to the length its status
// calls for. A status whose length is 0 is dropped.
std::vector<AtomMidi> asAtoms(const std::vector<MidiEventRecord>& events) {
    std::vector<AtomMidi> atoms;
    for (const MidiEventRecord& event : events) {
        const std::uint32_t length = lv2::messageLength(event.status);
        if (length == 0) continue;
        const std::uint8_t bytes[3] = {event.status, event.data1, event.data2};
        atoms.push_back({event.deltaFrames, {bytes, bytes + length}});
    }
    return atoms;
}

// Turns the shared input events into VST records for the VST side. A one- or two-byte atom has its
// missing data bytes filled with 0.
std::vector<MidiEventRecord> asRecords(const std::vector<AtomMidi>& atoms) {
    std::vector<MidiEventRecord> records;
    for (const AtomMidi& atom : atoms)
        records.push_back(freshMidiEventFromMessage(
            static_cast<std::int32_t>(atom.frame),
            messageWord(atom.bytes[0], atom.bytes.size() > 1 ? atom.bytes[1] : 0,
                        atom.bytes.size() > 2 ? atom.bytes[2] : 0, 0)));
    return records;
}

// Both sides of one plug-in, started the way each kind of host starts it.
class BothSides {
public:
    // The LV2 plug-in is found by the URI prefix plus the description's name; if it is not found,
    // lilvPlugin is null and start reports it. Only a reference to the description is kept, so the
    // description must outlive this object.
    explicit BothSides(const lv2::PluginDescription& description)
        : description(description),
          lilvPlugin(LilvHost::shared().plugin(std::string(lv2::kUriPrefix) + description.name)),
          current(defaultsOf(description)) {}

    ::testing::AssertionResult start() {
        // start returns before touching the VST side when the bundle is missing, and it passes a
        // failed VST load through as it is.
        if (lilvPlugin == nullptr) return ::testing::AssertionFailure() << "no LV2 plug-in";
        if (::testing::AssertionResult loaded = vst.load(description.name); !loaded) return loaded;
        // Before any block is played, the VST side is set up with the same sample rate as the LV2
        // instance, passed as a float.
        vst.instance.dispatch(0);
        vst.instance.dispatch(10, 0, 0, nullptr, static_cast<float>(kSampleRate));
        vst.instance.dispatch(11, 0, 4096);
        vst.instance.dispatch(12, 0, 1);
        // The LV2 instance is made last. Its constructor connects every port and activates it, so
        // after this both sides can play.
        lv2 = std::make_unique<LilvInstanceRun>(lilvPlugin, kSampleRate);
        if (!lv2->ready()) return ::testing::AssertionFailure() << "LV2 instantiation failed";
        return ::testing::AssertionSuccess();
    }

    // As hosts do, only the controls that change are written.
    void apply(const Setting& setting) {
        // Comparing with current means the first apply after start writes only what differs from
        // the defaults, which current takes both sides to hold already. The VST side gets the
        // value converted by toEffect, and LV2 gets it in port units.
        for (std::size_t i = 0; i < setting.size(); ++i) {
            if (setting[i] == current[i]) continue;
            const lv2::ControlPort& control = description.controls[i];
            vst.instance.setParameter(static_cast<std::int32_t>(i), control.toEffect(setting[i]));
            lv2->setControl(control.symbol, setting[i]);
        }
        // current must be the setting both sides now hold, or a later apply would skip a change.
        current = setting;
    }

    // Each block draws fresh random stereo input and gives both sides the same samples.
    void playBlock(const std::vector<AtomMidi>& events, RandomMidi& random) {
        std::vector<float> left(kBlockFrames);
        std::vector<float> right(kBlockFrames);
        for (std::uint32_t i = 0; i < kBlockFrames; ++i) {
            left[i] = random.sample();
            right[i] = random.sample();
        }
        // The LV2 input buffers hold 4096 frames, so only their first kBlockFrames are overwritten
        // here.
        std::copy(left.begin(), left.end(), lv2->audioInputs()[0].begin());
        std::copy(right.begin(), right.end(), lv2->audioInputs()[1].begin());

        // The host is emptied first, so that the events compared below belong to this block.
        vst.instance.host().clear();
        if (!events.empty()) vst.instance.sendMidi(asRecords(events));
        std::vector<float> outLeft(kBlockFrames);
        std::vector<float> outRight(kBlockFrames);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        // The VST output goes into fresh buffers, and LV2 writes into its own audioOutputs. memcmp
        // later compares the two bit for bit, so even 0.0 against -0.0 fails.
        vst.instance.processOverwriting(inputs, outputs, kBlockFrames);
        const std::vector<AtomMidi> vstOut = asAtoms(vst.instance.receivedEvents());
        // The LV2 run gets the very atoms that were converted for the VST side, so both sides see
        // identical input.
        const std::vector<AtomMidi> lv2Out = lv2->run(kBlockFrames, events);

        // An ASSERT here returns only from playBlock, and the test loop checks HasFatalFailure to
        // stop.
        ASSERT_EQ(lv2Out, vstOut) << description.name << " MIDI output differs";
        eventCount += lv2Out.size();
        if (description.processesAudio) {
            // Only the left channel is counted, one frame for each sample that is not zero.
            for (float sample : outLeft)
                soundingFrames += sample != 0.0f ? 1 : 0;
            ASSERT_EQ(std::memcmp(outLeft.data(), lv2->audioOutputs()[0].data(),
                                  kBlockFrames * sizeof(float)),
                      0)
                << "left audio differs";
            ASSERT_EQ(std::memcmp(outRight.data(), lv2->audioOutputs()[1].data(),
                                  kBlockFrames * sizeof(float)),
                      0)
                << "right audio differs";
        }
        // Each control's symbol with "_out" added must read exactly the VST parameter converted by
        // toUnit. An output that does not exist reads as 0.
        if (description.reportsParameters)
            for (std::size_t i = 0; i < description.controls.size(); ++i) {
                const lv2::ControlPort& control = description.controls[i];
                ASSERT_EQ(lv2->control(std::string(control.symbol) + "_out"),
                          control.toUnit(vst.instance.parameter(static_cast<std::int32_t>(i))))
                    << control.symbol << " reported wrongly";
            }
    }

    // What came out over all blocks, so that silence on both sides does not pass for equality.
    std::size_t eventCount = 0;
    std::size_t soundingFrames = 0;

private:
    // The reference to the description, kept from the constructor.
    const lv2::PluginDescription& description;
    const LilvPlugin* lilvPlugin;
    integration::LoadedPlugin vst;
    std::unique_ptr<LilvInstanceRun> lv2;
    // The values last applied. They start at the defaults.
    Setting current;
};

// Each instance gets one description by pointer, taken from allDescriptions.
class DifferentialTest : public ::testing::TestWithParam<const lv2::PluginDescription*> {};

TEST_P(DifferentialTest, SameOutputOverEverySetting) {
    const lv2::PluginDescription& description = *GetParam();
    BothSides sides(description);
    ASSERT_TRUE(sides.start());
    // Presets are appended after the generated settings, so they play last and start from whatever
    // the final generated setting left.
    std::vector<Setting> settings = settingsOf(description);
    const std::vector<Setting> presets = presetsOf(
        description, LilvHost::shared().plugin(std::string(lv2::kUriPrefix) + description.name));
    settings.insert(settings.end(), presets.begin(), presets.end());
    // The seed depends only on the number of settings, so each plug-in replays the same events and
    // samples on every run.
    RandomMidi random(0x5eed + static_cast<unsigned>(settings.size()));
    // For example, 20 settings play 300 / 20 = 15 blocks each. 150 settings give 300 / 150 = 2, so
    // the floor of 3 applies and 450 blocks are played.
    const std::size_t blocks = std::max(kBlocksPerSetting, kLeastBlocks / settings.size());
    for (const Setting& setting : settings) {
        sides.apply(setting);
        for (std::size_t block = 0; block < blocks; ++block) {
            sides.playBlock(random.block(kBlockFrames), random);
            // A fatal failure in playBlock only leaves playBlock, so the loop ends here to stop
            // repeated failures.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // At least 300 blocks of 256 frames are played, which is 76800 left samples. More than 1000
    // sounding frames is therefore about 1.3% of them.
    if (description.processesAudio)
        EXPECT_GT(sides.soundingFrames, 1000u);
    else
        EXPECT_GT(sides.eventCount, 1000u);
}

// Each test is named by its description's label.
INSTANTIATE_TEST_SUITE_P(AllPlugins, DifferentialTest, ::testing::ValuesIn(lv2::allDescriptions()),
                         [](const auto& info) { return std::string(info.param->label); });

} // namespace

} // namespace quorvel::lv2test
