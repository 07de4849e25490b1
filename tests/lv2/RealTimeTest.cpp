// Running an instance allocates nothing: every plug-in's adapter, built into this test so that
// the counting allocation functions see it, runs blocks of random MIDI (program changes and
// the controllers that move parameters among them) and control changes.
#include "lv2/AllDescriptions.h"
#include "lv2/Lv2Plugin.h"
#include "tests/lv2/LilvHost.h"
#include "tests/lv2/RandomMidi.h"
#include "tests/support/AllocationCounter.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <gtest/gtest.h>

#include <cstring>

namespace quorvel::lv2test {

namespace {

// Each plug-in is bound from its description, instantiated, and has every port tied to a
// test-owned buffer. Then 200 blocks run, each refilling the MIDI input sequence and moving one
// control to an extreme. Only the run call sits inside an allocation scope, so all the setup and
// event building around it goes uncounted.
constexpr std::uint32_t kFrames = 512;

class Lv2RealTimeTest : public ::testing::TestWithParam<const lv2::PluginDescription*> {};

TEST_P(Lv2RealTimeTest, RunAllocatesNothing) {
    const lv2::PluginDescription& description = *GetParam();
    lv2::DescriptorBinding binding{};
    lv2::bindDescriptor(description, binding);
    const LV2_Descriptor& descriptor = binding.descriptor;
    LV2_Handle instance =
        descriptor.instantiate(&descriptor, 48000.0, "", LilvHost::shared().features());
    ASSERT_NE(instance, nullptr);

    const lv2::PortLayout layout = lv2::portLayout(description);
    // These are 32768 bytes each, 8-byte aligned as atoms need. The largest block of 24 events, at
    // 24 bytes per event, takes well under 1 KB.
    std::vector<std::uint64_t> input(4096);
    std::vector<std::uint64_t> output(4096);
    std::vector<float> controls(layout.portCount);
    // Ports between the MIDI input and the first control input use audio[port - 1], so at most
    // four of them fit. When the plug-in processes no audio, they all share the output buffer
    // instead.
    std::vector<std::vector<float>> audio(4, std::vector<float>(kFrames, 0.25f));
    descriptor.connect_port(instance, lv2::PortLayout::kMidiInput, input.data());
    for (std::uint32_t port = 1; port < layout.firstControlInput; ++port)
        descriptor.connect_port(instance, port,
                                description.processesAudio
                                    ? static_cast<void*>(audio[port - 1].data())
                                    : static_cast<void*>(output.data()));
    for (std::uint32_t port = layout.firstControlInput; port < layout.portCount; ++port) {
        // When there are more control ports than described controls, the descriptions repeat. For
        // example, 3 controls and 5 ports give descriptions 0, 1, 2, 0, 1.
        const std::size_t control = (port - layout.firstControlInput) % description.controls.size();
        controls[port] = description.controls[control].defaultValue;
        descriptor.connect_port(instance, port, &controls[port]);
    }
    descriptor.activate(instance);

    LilvHost& host = LilvHost::shared();
    const LV2_URID midiType = host.map(LV2_MIDI__MidiEvent);
    RandomMidi random(99);
    std::size_t allocations = 0;
    for (int block = 0; block < 200; ++block) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(input.data());
        sequence->atom.type = host.map(LV2_ATOM__Sequence);
        // Resetting the size to the bare body empties the sequence, dropping the previous block's
        // events.
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->body.unit = 0;
        for (const AtomMidi& event : random.block(kFrames)) {
            auto* at = lv2_atom_sequence_end(&sequence->body, sequence->atom.size);
            at->time.frames = event.frame;
            at->body.type = midiType;
            at->body.size = static_cast<std::uint32_t>(event.bytes.size());
            std::memcpy(at + 1, event.bytes.data(), event.bytes.size());
            // Each event adds its header plus a body padded to 8 bytes. A 3-byte note-on adds 16 +
            // 8 = 24.
            sequence->atom.size += static_cast<std::uint32_t>(sizeof(LV2_Atom_Event) +
                                                              lv2_atom_pad_size(at->body.size));
        }
        // The capacity is restored every block because the plug-in overwrites it with what it
        // wrote: 4096 * 8 - 8 = 32760.
        reinterpret_cast<LV2_Atom*>(output.data())->size =
            static_cast<std::uint32_t>(output.size() * 8 - sizeof(LV2_Atom));
        const lv2::ControlPort& moved = description.controls[block % description.controls.size()];
        // With 3 controls: block 0 sets control 0 to its minimum, block 1 sets control 1 to its
        // maximum, and block 3 sets control 0 to its maximum.
        controls[layout.firstControlInput + block % description.controls.size()] =
            block % 2 == 0 ? moved.minimum : moved.maximum;
        // random.block allocates its vector, so the scope must start after the events are built.
        quorvel::testing::AllocationScope scope;
        descriptor.run(instance, kFrames);
        allocations += scope.count();
    }
    EXPECT_EQ(allocations, 0u) << description.name;
    descriptor.deactivate(instance);
    descriptor.cleanup(instance);
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, Lv2RealTimeTest, ::testing::ValuesIn(lv2::allDescriptions()),
                         [](const auto& info) { return std::string(info.param->label); });

} // namespace

} // namespace quorvel::lv2test
