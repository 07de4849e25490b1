#include "bench/lv2/Lv2BenchHost.h"

#include "lv2/AtomInput.h"
#include "tests/lv2/LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace quorvel::bench {

namespace {

constexpr std::size_t kPage = 4096;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "Lv2Bench: %s\n", message.c_str());
    std::exit(1);
}

// Exits the program with a message when no plug-in has the URI.
const LilvPlugin* findPlugin(const std::string& uri) {
    const LilvPlugin* found = lv2test::LilvHost::shared().plugin(uri);
    if (found == nullptr)
        fail("no LV2 plug-in " + uri +
             " on LV2_PATH (build the bundles; the peers come with Debian's x42-plugins)");
    return found;
}

} // namespace

Lv2Instance::AtomBuffer::AtomBuffer(std::size_t pageOffset)
    : pages(static_cast<std::uint8_t*>(std::aligned_alloc(kPage, kPage + kAtomCapacity))),
      start(pages.get() + pageOffset) {
    if (pages == nullptr) fail("out of memory");
    std::memset(start, 0, kAtomCapacity);
}

Lv2Instance::Lv2Instance(const std::string& uri, const Controls& controls,
                         const std::vector<MidiEventRecord>& events) {
    lv2test::LilvHost& world = lv2test::LilvHost::shared();
    const LilvPlugin* plugin = findPlugin(uri);
    chunkType = world.map(LV2_ATOM__Chunk);
    sequenceType = world.map(LV2_ATOM__Sequence);

    // The input sequence, written once: the events at their delta frames, each padded to 8.
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(input.bytes());
    sequence->atom.type = sequenceType;
    sequence->body.unit = world.map(LV2_ATOM__frameTime);
    sequence->body.pad = 0;
    std::uint32_t used = sizeof(LV2_Atom_Sequence_Body);
    const LV2_URID midiType = world.map(LV2_MIDI__MidiEvent);
    for (const MidiEventRecord& record : events) {
        const std::uint32_t length = lv2::messageLength(record.status);
        auto* event = reinterpret_cast<LV2_Atom_Event*>(input.bytes() + sizeof(LV2_Atom) + used);
        event->time.frames = record.deltaFrames;
        event->body = {length, midiType};
        const std::uint8_t bytes[3] = {record.status, record.data1, record.data2};
        std::memcpy(event + 1, bytes, length);
        used += static_cast<std::uint32_t>(sizeof(LV2_Atom_Event) + lv2_atom_pad_size(length));
        ++eventCount;
    }
    sequence->atom.size = used;

    for (std::size_t channel = 0; channel < 2; ++channel) {
        audioIn[channel].resize(kBlockFrames);
        for (std::uint32_t frame = 0; frame < kBlockFrames; ++frame)
            audioIn[channel][frame] =
                0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f *
                                static_cast<float>(frame + channel) / 44100.0f);
    }

    instance = lilv_plugin_instantiate(plugin, 44100.0, world.features());
    if (instance == nullptr) fail("cannot instantiate " + uri);
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controlValues.assign(ports, 0.0f);
    // Reserved up front: the ports hold pointers into these.
    outputs.reserve(ports);
    audioOut.reserve(ports);
    std::vector<bool> named(controls.size(), false);
    std::size_t audioInputs = 0;
    for (std::uint32_t index = 0; index < ports; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool isInput = lilv_port_is_a(plugin, port, world.node(LV2_CORE__InputPort));
        if (lilv_port_is_a(plugin, port, world.node(LV2_CORE__ControlPort))) {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range(plugin, port, &defaultValue, nullptr, nullptr);
            if (defaultValue != nullptr) controlValues[index] = lilv_node_as_float(defaultValue);
            lilv_node_free(defaultValue);
            const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            for (std::size_t k = 0; k < controls.size(); ++k)
                if (isInput && std::strcmp(controls[k].first, symbol) == 0) {
                    controlValues[index] = controls[k].second;
                    named[k] = true;
                }
            lilv_instance_connect_port(instance, index, &controlValues[index]);
        } else if (lilv_port_is_a(plugin, port, world.node(LV2_ATOM__AtomPort))) {
            if (isInput) {
                lilv_instance_connect_port(instance, index, input.bytes());
            } else {
                outputs.emplace_back(kOutputPageOffset);
                lilv_instance_connect_port(instance, index, outputs.back().bytes());
            }
        } else if (isInput && lilv_port_is_a(plugin, port, world.node(LV2_CORE__AudioPort))) {
            lilv_instance_connect_port(instance, index, audioIn[audioInputs++ % 2].data());
        } else {
            // Audio outputs, and anything else a peer may have, get a block of their own.
            audioOut.emplace_back(kBlockFrames, 0.0f);
            lilv_instance_connect_port(instance, index, audioOut.back().data());
        }
    }
    for (std::size_t k = 0; k < controls.size(); ++k)
        if (!named[k]) fail(uri + " has no control input " + controls[k].first);
    lilv_instance_activate(instance);
}

Lv2Instance::~Lv2Instance() {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Lv2Instance::runBlock() {
    for (AtomBuffer& output : outputs) {
        auto* atom = reinterpret_cast<LV2_Atom*>(output.bytes());
        atom->type = chunkType;
        atom->size = kAtomCapacity - sizeof(LV2_Atom);
    }
    lilv_instance_run(instance, kBlockFrames);
}

std::int64_t Lv2Instance::outputEvents() const {
    if (outputs.empty()) return 0;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(outputs.front().bytes());
    if (sequence->atom.type != sequenceType) return 0;
    std::int64_t count = 0;
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
    ++count;
    return count;
}

} // namespace quorvel::bench
