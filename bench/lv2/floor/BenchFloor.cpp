// The floors of the LV2 benchmarks, written straight on the LV2 headers with nothing of the
// suite: the least an LV2 plug-in can do with what the benchmarks hand it.
// - forwarder: walks the input sequence and forges every event, unchanged, into the output;
// - gain: walks the input sequence (counting its events, as a plug-in that reads them must) and
//   multiplies a stereo signal by a constant, the floor for Sorvane.
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace {

const LV2_URID_Map* uridMap(const LV2_Feature* const* features) {
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr;
         ++feature)
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*feature)->data);
    return nullptr;
}

struct Forwarder {
    const LV2_Atom_Sequence* input = nullptr;
    LV2_Atom_Sequence* output = nullptr;
    LV2_Atom_Forge forge{};
};

LV2_Handle instantiateForwarder(const LV2_Descriptor*, double, const char*,
                                const LV2_Feature* const* features) {
    const LV2_URID_Map* map = uridMap(features);
    if (map == nullptr) return nullptr;
    auto* forwarder = new (std::nothrow) Forwarder;
    if (forwarder != nullptr)
        lv2_atom_forge_init(&forwarder->forge, const_cast<LV2_URID_Map*>(map));
    return forwarder;
}

void connectForwarder(LV2_Handle instance, std::uint32_t port, void* data) {
    auto* forwarder = static_cast<Forwarder*>(instance);
    if (port == 0) forwarder->input = static_cast<const LV2_Atom_Sequence*>(data);
    if (port == 1) forwarder->output = static_cast<LV2_Atom_Sequence*>(data);
}

void runForwarder(LV2_Handle instance, std::uint32_t) {
    auto* forwarder = static_cast<Forwarder*>(instance);
    if (forwarder->input == nullptr || forwarder->output == nullptr) return;
    LV2_Atom_Forge& forge = forwarder->forge;
    // The host writes the space it offers into the output's size before each run.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(forwarder->output),
                              forwarder->output->atom.size);
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_sequence_head(&forge, &frame, 0) == 0) return;
    LV2_ATOM_SEQUENCE_FOREACH(forwarder->input, event) {
        if (lv2_atom_forge_frame_time(&forge, event->time.frames) == 0) break;
        if (lv2_atom_forge_write(&forge, &event->body, sizeof(LV2_Atom) + event->body.size) == 0)
            break;
    }
    lv2_atom_forge_pop(&forge, &frame);
}

struct Gain {
    static constexpr float kGain = 0.5f;
    const LV2_Atom_Sequence* input = nullptr;
    const float* audioIn[2] = {};
    float* audioOut[2] = {};
    std::uint64_t eventsSeen = 0;
};

LV2_Handle instantiateGain(const LV2_Descriptor*, double, const char*, const LV2_Feature* const*) {
    return new (std::nothrow) Gain;
}

void connectGain(LV2_Handle instance, std::uint32_t port, void* data) {
    auto* gain = static_cast<Gain*>(instance);
    if (port == 0) gain->input = static_cast<const LV2_Atom_Sequence*>(data);
    if (port == 1 || port == 2) gain->audioIn[port - 1] = static_cast<const float*>(data);
    if (port == 3 || port == 4) gain->audioOut[port - 3] = static_cast<float*>(data);
}

void runGain(LV2_Handle instance, std::uint32_t frames) {
    auto* gain = static_cast<Gain*>(instance);
    if (gain->input != nullptr) {
        LV2_ATOM_SEQUENCE_FOREACH(gain->input, event)
        ++gain->eventsSeen;
    }
    for (int channel = 0; channel < 2; ++channel) {
        const float* in = gain->audioIn[channel];
        float* out = gain->audioOut[channel];
        if (in == nullptr || out == nullptr) continue;
        for (std::uint32_t frame = 0; frame < frames; ++frame)
            out[frame] = in[frame] * Gain::kGain;
    }
}

void activateNothing(LV2_Handle) {}

void cleanupForwarder(LV2_Handle instance) {
    delete static_cast<Forwarder*>(instance);
}

void cleanupGain(LV2_Handle instance) {
    delete static_cast<Gain*>(instance);
}

const void* noExtensionData(const char*) {
    return nullptr;
}

constexpr LV2_Descriptor kDescriptors[] = {
    {"urn:quorvel:bench:forwarder", instantiateForwarder, connectForwarder, activateNothing,
     runForwarder, activateNothing, cleanupForwarder, noExtensionData},
    {"urn:quorvel:bench:gain", instantiateGain, connectGain, activateNothing, runGain,
     activateNothing, cleanupGain, noExtensionData}};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index < std::size(kDescriptors) ? &kDescriptors[index] : nullptr;
}
