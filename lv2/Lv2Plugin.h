// One effect behind the LV2 plug-in interface: made through the plug-in's VST 2 main path with
// a host callback of this adapter's own, fed the MIDI of the atom input through the effect's
// process-events request, and its sent events forged into the atom output.
#pragma once

#include "host/Abi.h"
#include "lv2/PluginDescription.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>
#include <vector>

namespace quorvel::lv2 {

// The descriptor a plug-in library hands out, with what it was made from; the adapter reads
// the description back from the descriptor the host passes in.
struct DescriptorBinding {
    LV2_Descriptor descriptor;
    const PluginDescription* description;
    char uri[64];
};

// Fills binding with the descriptor of a plug-in and its URI (kUriPrefix and the plug-in's
// name), which the descriptor points into.
void bindDescriptor(const PluginDescription& description, DescriptorBinding& binding);

class Lv2Plugin {
public:
    // Events handed to the effect in one list; more in one block go in several lists.
    static constexpr std::size_t kListCapacity = 256;

    // Non-real-time: nullptr without urid:map, or when the effect cannot be made.
    static Lv2Plugin* create(const PluginDescription& description, double sampleRate,
                             const LV2_Feature* const* features);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    void connect(std::uint32_t port, void* data);
    void activate();
    void deactivate();
    // Audio thread: nothing here allocates, locks or logs.
    void run(std::uint32_t frames);

private:
    Lv2Plugin(const PluginDescription& description, LV2_URID_Map* map);
    static IntPtr QUORVEL_CALL answerEffect(EffectRecord* effect, std::int32_t opcode,
                                            std::int32_t index, IntPtr value, void* pointer,
                                            float opt);
    IntPtr dispatch(std::int32_t opcode, std::int32_t index, IntPtr value, void* pointer,
                    float opt);
    void applyControls();
    void passEvents(std::uint32_t frames);
    // Hands the first count records to the effect as one list.
    void passList(std::int32_t count);
    void process(std::uint32_t frames);
    void reportParameters();
    void beginOutput();
    void forgeEvents(const EventList* list);
    void finishOutput();

    const PluginDescription& description;
    const PortLayout layout;
    EffectRecord* effect = nullptr;
    float sampleRate = 44100.0f;
    std::int32_t maxBlockLength = 4096;
    std::uint32_t blockFrames = 0;

    LV2_URID sequenceType;
    LV2_URID midiType;
    // The output sequence of the block being run: its events are written straight after the
    // sequence's head, and its size once the block is done.
    bool forging = false;
    std::uint8_t* outputEvents = nullptr;
    std::uint32_t outputUsed = 0;
    std::uint32_t outputRoom = 0;
    std::int64_t lastOutputFrame = 0;

    const LV2_Atom_Sequence* midiInput = nullptr;
    LV2_Atom_Sequence* midiOutput = nullptr;
    std::array<const float*, 2> audioInputs{};
    std::array<float*, 2> audioOutputs{};
    std::vector<const float*> controlInputs;
    std::vector<float*> controlOutputs;
    // The control values last applied, in the port's units.
    std::vector<float> appliedControls;

    std::unique_ptr<EventListOf<kListCapacity>> list;
    std::unique_ptr<MidiEventRecord[]> listEvents;
};

} // namespace quorvel::lv2
