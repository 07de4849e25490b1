#include "lv2/Lv2Plugin.h"

#include "host/EventLists.h"
#include "lv2/AtomInput.h"
#include "lv2/Features.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorvel::lv2 {

namespace {

constexpr std::int32_t kHostVersion = 2300;

// The largest block the host promises, when it says so through the options feature.
std::int32_t maxBlockLengthOf(const LV2_Options_Option* options, LV2_URID_Map* map,
                              std::int32_t fallback) {
    if (options == nullptr) return fallback;
    const LV2_URID key = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
    for (const LV2_Options_Option* option = options; option->key != 0; ++option)
        if (option->key == key && option->type == intType && option->size == sizeof(std::int32_t) &&
            option->value != nullptr) {
            const std::int32_t length = *static_cast<const std::int32_t*>(option->value);
            if (length > 0) return length;
        }
    return fallback;
}

// The message and its padding, zero as a forge writes it, as one 8-byte word. Assembled in a
// register: a word read back from bytes just stored one by one waits for every one of them.
void writeMessageWord(std::uint8_t* out, const MidiEventRecord& midi, std::uint32_t length) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word = midi.status;
        if (length > 1) word |= std::uint64_t{midi.data1} << 8;
        if (length > 2) word |= std::uint64_t{midi.data2} << 16;
        std::memcpy(out, &word, sizeof word);
    } else {
        const std::uint8_t bytes[sizeof(std::uint64_t)] = {
            midi.status, length > 1 ? midi.data1 : std::uint8_t{0},
            length > 2 ? midi.data2 : std::uint8_t{0}};
        std::memcpy(out, bytes, sizeof bytes);
    }
}

} // namespace

Lv2Plugin::Lv2Plugin(const PluginDescription& description, LV2_URID_Map* map)
    : description(description), layout(portLayout(description)),
      sequenceType(map->map(map->handle, LV2_ATOM__Sequence)),
      midiType(map->map(map->handle, LV2_MIDI__MidiEvent)),
      controlInputs(description.controls.size(), nullptr),
      controlOutputs(description.reportsParameters ? description.controls.size() : 0, nullptr),
      appliedControls(description.controls.size(), 0.0f),
      list(std::make_unique<EventListOf<kListCapacity>>()),
      listEvents(std::make_unique<MidiEventRecord[]>(kListCapacity)) {
    list->count = 0;
    list->reserved = 0;
    // Slot i of the list always points at record i: a block only rewrites the records.
    for (std::size_t i = 0; i < kListCapacity; ++i)
        list->events[i] = reinterpret_cast<Event*>(&listEvents[i]);
}

Lv2Plugin* Lv2Plugin::create(const PluginDescription& description, double sampleRate,
                             const LV2_Feature* const* features) {
    auto* map = static_cast<LV2_URID_Map*>(featureData(features, LV2_URID__map));
    if (map == nullptr || map->map == nullptr) return nullptr;
    try {
        std::unique_ptr<Lv2Plugin> plugin(new Lv2Plugin(description, map));
        if (std::isfinite(sampleRate) && sampleRate > 0.0 && sampleRate < 1e7)
            plugin->sampleRate = static_cast<float>(sampleRate);
        plugin->maxBlockLength = maxBlockLengthOf(
            static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options)),
            map, plugin->maxBlockLength);
        plugin->effect = runMain(answerEffect, description.create);
        if (plugin->effect == nullptr) return nullptr;
        // From here on the effect's requests find this adapter.
        plugin->effect->userData = plugin.get();
        plugin->dispatch(0, 0, 0, nullptr, 0.0f);
        plugin->dispatch(10, 0, 0, nullptr, plugin->sampleRate);
        plugin->dispatch(11, 0, plugin->maxBlockLength, nullptr, 0.0f);
        // The controls start where the effect starts, so a host's defaults change nothing.
        for (std::size_t i = 0; i < description.controls.size(); ++i)
            plugin->appliedControls[i] = description.controls[i].toUnit(
                plugin->effect->getParameterEntry(plugin->effect, static_cast<std::int32_t>(i)));
        return plugin.release();
    } catch (...) {
        return nullptr;
    }
}

Lv2Plugin::~Lv2Plugin() {
    // Opcode 1 frees the effect.
    if (effect != nullptr) dispatch(1, 0, 0, nullptr, 0.0f);
}

IntPtr Lv2Plugin::dispatch(std::int32_t opcode, std::int32_t index, IntPtr value, void* pointer,
                           float opt) {
    return effect->dispatchEntry(effect, opcode, index, value, pointer, opt);
}

void Lv2Plugin::connect(std::uint32_t port, void* data) {
    if (port == PortLayout::kMidiInput) {
        midiInput = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port >= layout.firstControlOutput && port < layout.portCount) {
        controlOutputs[port - layout.firstControlOutput] = static_cast<float*>(data);
    } else if (port >= layout.firstControlInput && port < layout.firstControlOutput) {
        controlInputs[port - layout.firstControlInput] = static_cast<const float*>(data);
    } else if (!description.processesAudio && port == PortLayout::kMidiOutput) {
        midiOutput = static_cast<LV2_Atom_Sequence*>(data);
    } else if (description.processesAudio) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            if (port == PortLayout::kAudioInputs[channel])
                audioInputs[channel] = static_cast<const float*>(data);
            if (port == PortLayout::kAudioOutputs[channel])
                audioOutputs[channel] = static_cast<float*>(data);
        }
    }
}

void Lv2Plugin::activate() {
    dispatch(12, 0, 1, nullptr, 0.0f);
}

void Lv2Plugin::deactivate() {
    dispatch(12, 0, 0, nullptr, 0.0f);
}

void Lv2Plugin::run(std::uint32_t frames) {
    blockFrames = frames;
    applyControls();
    beginOutput();
    passEvents(frames);
    process(frames);
    reportParameters();
    finishOutput();
}

void Lv2Plugin::applyControls() {
    for (std::size_t i = 0; i < controlInputs.size(); ++i) {
        if (controlInputs[i] == nullptr) continue;
        const ControlPort& port = description.controls[i];
        // NaN keeps the setting in force; anything else is brought into the port's range.
        const float wanted = *controlInputs[i];
        if (std::isnan(wanted)) continue;
        const float value = limitControl(port, wanted);
        // Only a change is applied: the effect may have moved the parameter itself since.
        if (value == appliedControls[i]) continue;
        appliedControls[i] = value;
        effect->setParameterEntry(effect, static_cast<std::int32_t>(i), port.toEffect(value));
    }
}

void Lv2Plugin::beginOutput() {
    forging = false;
    lastOutputFrame = 0;
    outputUsed = 0;
    if (midiOutput == nullptr) return;
    // Before run the host writes the space it offers into the output's size.
    const std::uint32_t capacity = midiOutput->atom.size;
    if (capacity < sizeof(LV2_Atom_Sequence)) return;
    midiOutput->atom.type = sequenceType;
    midiOutput->atom.size = sizeof(LV2_Atom_Sequence_Body);
    midiOutput->body.unit = 0;
    midiOutput->body.pad = 0;
    outputEvents = reinterpret_cast<std::uint8_t*>(midiOutput + 1);
    outputRoom = capacity - static_cast<std::uint32_t>(sizeof(LV2_Atom_Sequence));
    forging = true;
}

void Lv2Plugin::finishOutput() {
    if (forging) midiOutput->atom.size += outputUsed;
    // The output buffer is the host's again once run returns.
    forging = false;
}

void Lv2Plugin::passEvents(std::uint32_t frames) {
    // The count stays in a local: kept in the list, each record's stores might change it, and
    // it would be read back from memory for every event.
    std::int32_t count = 0;
    MidiEventRecord* records = listEvents.get();
    forEachMidiAtom(midiInput, sequenceType, midiType, frames, [&](const MidiBytes& bytes) {
        records[count] = freshMidiEventFromMessage(
            bytes.frame, messageWord(bytes.status, bytes.data1, bytes.data2, 0));
        if (++count == static_cast<std::int32_t>(kListCapacity)) {
            passList(count);
            count = 0;
        }
    });
    passList(count);
}

void Lv2Plugin::passList(std::int32_t count) {
    if (count == 0) return;
    list->count = count;
    dispatch(25, 0, 0, list.get(), 0.0f);
}

void Lv2Plugin::process(std::uint32_t frames) {
    const auto count = static_cast<std::int32_t>(
        std::min<std::uint32_t>(frames, std::numeric_limits<std::int32_t>::max()));
    if (!description.processesAudio) {
        effect->processOverwritingEntry(effect, nullptr, nullptr, count);
        return;
    }
    if (audioInputs[0] == nullptr || audioInputs[1] == nullptr || audioOutputs[0] == nullptr ||
        audioOutputs[1] == nullptr)
        return;
    float* inputs[2] = {const_cast<float*>(audioInputs[0]), const_cast<float*>(audioInputs[1])};
    float* outputs[2] = {audioOutputs[0], audioOutputs[1]};
    effect->processOverwritingEntry(effect, inputs, outputs, count);
}

void Lv2Plugin::reportParameters() {
    for (std::size_t i = 0; i < controlOutputs.size(); ++i)
        if (controlOutputs[i] != nullptr)
            *controlOutputs[i] = description.controls[i].toUnit(
                effect->getParameterEntry(effect, static_cast<std::int32_t>(i)));
}

void Lv2Plugin::forgeEvents(const EventList* sent) {
    if (sent == nullptr || !forging) return;
    // Every message is three bytes at most, so each event takes its head and one padded word.
    constexpr std::uint32_t kEventBytes = sizeof(LV2_Atom_Event) + sizeof(std::uint64_t);
    const std::int64_t last = blockFrames == 0 ? 0 : std::int64_t{blockFrames} - 1;
    for (std::int32_t i = 0; i < sent->count; ++i) {
        const Event* event = eventAt(*sent, i);
        if (event == nullptr || event->type != kMidiEventType) continue;
        const auto& midi = *reinterpret_cast<const MidiEventRecord*>(event);
        const std::uint32_t length = kMessageLengths[midi.status];
        if (length == 0) continue;
        // Written whole or not at all, so a full buffer never holds half an event.
        if (outputRoom - outputUsed < kEventBytes) return;
        lastOutputFrame = std::clamp<std::int64_t>(midi.deltaFrames, lastOutputFrame, last);
        LV2_Atom_Event head;
        head.time.frames = lastOutputFrame;
        head.body = {length, midiType};
        std::uint8_t* out = outputEvents + outputUsed;
        std::memcpy(out, &head, sizeof head);
        writeMessageWord(out + sizeof head, midi, length);
        outputUsed += kEventBytes;
    }
}

IntPtr QUORVEL_CALL Lv2Plugin::answerEffect(EffectRecord* record, std::int32_t opcode, std::int32_t,
                                            IntPtr, void* pointer, float) {
    auto* plugin = record == nullptr ? nullptr : static_cast<Lv2Plugin*>(record->userData);
    // Sent events first: the one request made once per event.
    if (opcode == 8 && plugin != nullptr) {
        plugin->forgeEvents(static_cast<const EventList*>(pointer));
        return 1;
    }
    if (opcode == 1) return kHostVersion;
    if (plugin == nullptr) return 0;
    switch (opcode) {
    case 6: // the effect asks for MIDI
        return 1;
    case 16:
        return static_cast<IntPtr>(plugin->sampleRate);
    case 17:
        return plugin->maxBlockLength;
    default:
        return 0;
    }
}

} // namespace quorvel::lv2
