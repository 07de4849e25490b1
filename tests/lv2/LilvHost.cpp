/*
 * Hosts LV2 plug-ins through lilv for the tests. One process-wide LilvHost loads every installed
 * bundle, caches URI nodes and offers a URID map as its only feature, and a LilvInstanceRun builds
 * one instance on it. The instance's constructor connects every port to buffers the object owns
 * and then activates it. Each run packs MIDI into an atom sequence, points the input port at it,
 * resets the output header to the space offered, runs one block and reads the MIDI back.
 */
#include "tests/lv2/LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cstring>

namespace quorvel::lv2test {

namespace {

// Every audio buffer holds this many frames, so a run must not ask for more.
constexpr std::uint32_t kMaxFrames = 4096;

} // namespace

LilvHost& LilvHost::shared() {
    // The host is made on first use and destroyed at the end of the process.
    static LilvHost host;
    return host;
}

LilvHost::LilvHost() : lilvWorld(lilv_world_new()) {
    lilv_world_load_all(lilvWorld);
    // The feature's handle is this object, so the host must stay where it is; copying is deleted.
    mapFeature = {this, mapUri};
    mapEntry = {LV2_URID__map, &mapFeature};
    // The feature list ends with a null entry, as LV2 requires.
    featureList = {&mapEntry, nullptr};
}

LV2_URID LilvHost::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<LilvHost*>(handle)->map(uri);
}

// A URID is a URI's position in uris plus one, so the first URI maps to 1 and 0 is never handed
// out. A repeated URI gets its earlier number, found by a linear search.
LV2_URID LilvHost::map(const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The cached nodes are freed before the world that made them.
LilvHost::~LilvHost() {
    for (auto& [uri, node] : nodes)
        lilv_node_free(node);
    lilv_world_free(lilvWorld);
}

const LilvNode* LilvHost::node(const char* uri) {
    // operator[] inserts a null entry for a new URI, which is then filled once and returned on
    // later calls.
    LilvNode*& node = nodes[uri];
    if (node == nullptr) node = lilv_new_uri(lilvWorld, uri);
    return node;
}

const LilvPlugin* LilvHost::plugin(const std::string& uri) const {
    // The lookup node lives only for this call. The plug-in returned belongs to the world.
    LilvNode* name = lilv_new_uri(lilvWorld, uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), name);
    lilv_node_free(name);
    return found;
}

LilvInstanceRun::LilvInstanceRun(const LilvPlugin* plugin, double sampleRate)
    : plugin(plugin), atomIn(kAtomCapacity / 8), atomOut(kAtomCapacity / 8) {
    LilvHost& host = LilvHost::shared();
    // The buffers are sized before connecting and never resized afterwards, so the pointers handed
    // to the plug-in stay valid.
    for (auto& buffer : audioIn)
        buffer.assign(kMaxFrames, 0.0f);
    for (auto& buffer : audioOut)
        buffer.assign(kMaxFrames, 0.0f);
    instance = lilv_plugin_instantiate(plugin, sampleRate, host.features());
    // If instantiation fails, nothing is connected and ready() answers false.
    if (instance == nullptr) return;
    const std::uint32_t count = lilv_plugin_get_num_ports(plugin);
    symbols.resize(count);
    // controls has one slot per port, indexed like the ports. The plug-in keeps pointers into it,
    // so it must not grow afterwards.
    controls.assign(count, 0.0f);
    const LilvNode* controlClass = host.node(LV2_CORE__ControlPort);
    const LilvNode* audioClass = host.node(LV2_CORE__AudioPort);
    const LilvNode* atomClass = host.node(LV2_ATOM__AtomPort);
    const LilvNode* inputClass = host.node(LV2_CORE__InputPort);
    int audioInputs = 0;
    int audioOutputs = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        symbols[i] = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, controlClass)) {
            LilvNode* defaultValue = nullptr;
            // A port without a default starts at 0.
            lilv_port_get_range(plugin, port, &defaultValue, nullptr, nullptr);
            controls[i] = defaultValue != nullptr ? lilv_node_as_float(defaultValue) : 0.0f;
            lilv_node_free(defaultValue);
            lilv_instance_connect_port(instance, i, &controls[i]);
        } else if (lilv_port_is_a(plugin, port, audioClass)) {
            // Audio ports take the two buffers in turn, by count modulo 2, so a third audio input
            // would share the first buffer.
            lilv_instance_connect_port(instance, i,
                                       input ? audioIn[audioInputs++ % 2].data()
                                             : audioOut[audioOutputs++ % 2].data());
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            // If a plug-in has several atom ports, the last input and the last output seen are the
            // ones recorded.
            if (input) {
                midiInIndex = static_cast<std::int32_t>(i);
                lilv_instance_connect_port(instance, i, atomIn.data());
            } else {
                midiOutIndex = static_cast<std::int32_t>(i);
                lilv_instance_connect_port(instance, i, atomOut.data());
            }
        }
    }
    // The instance is activated only after every port is connected.
    lilv_instance_activate(instance);
}

LilvInstanceRun::~LilvInstanceRun() {
    // An instance that was never made needs no teardown.
    if (instance == nullptr) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void LilvInstanceRun::disconnect(std::uint32_t index) {
    lilv_instance_connect_port(instance, index, nullptr);
    // Once the output port is disconnected, readOutput answers no events.
    if (static_cast<std::int32_t>(index) == midiOutIndex) midiOutIndex = -1;
}

// The search covers every port, outputs included, so an output's slot can be written too.
bool LilvInstanceRun::setControl(const std::string& symbol, float value) {
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == symbol) {
            controls[i] = value;
            return true;
        }
    return false;
}

float LilvInstanceRun::control(const std::string& symbol) const {
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == symbol) return controls[i];
    // An unknown symbol reads as 0.
    return 0.0f;
}

std::vector<AtomMidi> LilvInstanceRun::run(std::uint32_t frames,
                                           const std::vector<AtomMidi>& events) {
    LilvHost& host = LilvHost::shared();
    std::vector<std::uint8_t> body;
    // Mapping the same URI again returns the same URID, so this lookup can run on every call.
    const LV2_URID midiType = host.map(LV2_MIDI__MidiEvent);
    for (const AtomMidi& event : events) {
        // Each event is a 16-byte header followed by its bytes.
        LV2_Atom_Event head{};
        head.time.frames = event.frame;
        head.body.size = static_cast<std::uint32_t>(event.bytes.size());
        head.body.type = midiType;
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&head);
        body.insert(body.end(), raw, raw + sizeof head);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        // Padding follows each event, so the next header starts on 8 bytes. For example, a 3-byte
        // message takes 16 + 3 = 19 bytes, padded to 24.
        body.resize(lv2_atom_pad_size(static_cast<std::uint32_t>(body.size())), 0);
    }
    return runRaw(frames, host.map(LV2_ATOM__Sequence), body);
}

std::vector<AtomMidi> LilvInstanceRun::runRaw(std::uint32_t frames, std::uint32_t sequenceType,
                                              const std::vector<std::uint8_t>& body,
                                              std::optional<std::uint32_t> declaredSize) {
    LilvHost& host = LilvHost::shared();
    // A new buffer of exactly the header plus the body is made on each run, and the port is
    // pointed at it below.
    rawIn = std::make_unique<std::uint8_t[]>(sizeof(LV2_Atom_Sequence) + body.size());
    LV2_Atom_Sequence input{};
    input.atom.type = sequenceType;
    // The size counts the sequence body header (unit and pad) plus the events. declaredSize lets a
    // caller claim a different size from the bytes given.
    input.atom.size = static_cast<std::uint32_t>(sizeof(LV2_Atom_Sequence_Body)) +
                      declaredSize.value_or(static_cast<std::uint32_t>(body.size()));
    input.body.unit = host.map(LV2_ATOM__frameTime);
    std::memcpy(rawIn.get(), &input, sizeof input);
    if (!body.empty()) std::memcpy(rawIn.get() + sizeof input, body.data(), body.size());
    // A plug-in without an atom input gets no sequence.
    if (midiInIndex >= 0)
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(midiInIndex), rawIn.get());
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(atomOut.data());
    // The type is reset to 0 so that readOutput ignores the output if the plug-in writes no
    // sequence. atom.size tells the plug-in its space: the smaller of the offered bytes and the
    // real buffer, minus the atom header, which by default is 65536 - 8 = 65528.
    output->atom.type = 0;
    output->atom.size = std::min(outputCapacity, static_cast<std::uint32_t>(atomOut.size() * 8)) -
                        static_cast<std::uint32_t>(sizeof(LV2_Atom));
    lilv_instance_run(instance, frames);
    return readOutput();
}

std::vector<AtomMidi> LilvInstanceRun::readOutput() const {
    std::vector<AtomMidi> events;
    // Without an output port there is nothing to read.
    if (midiOutIndex < 0) return events;
    const auto* output = reinterpret_cast<const LV2_Atom_Sequence*>(atomOut.data());
    // A type other than Sequence means no sequence was written, so no events are read.
    if (output->atom.type != LilvHost::shared().map(LV2_ATOM__Sequence)) return events;
    LV2_ATOM_SEQUENCE_FOREACH(output, event) {
        // An event's bytes start right after its header.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(event + 1);
        events.push_back({event->time.frames, {bytes, bytes + event->body.size}});
    }
    return events;
}

} // namespace quorvel::lv2test
