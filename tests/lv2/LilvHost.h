// A small LV2 host on lilv for the tests: the world of the bundles on LV2_PATH, a URID map, and
// one instance with its atom buffers, control values and audio buffers.
#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::lv2test {

// One MIDI event in the atom sequences, as frames and bytes.
struct AtomMidi {
    std::int64_t frame;
    std::vector<std::uint8_t> bytes;
    bool operator==(const AtomMidi&) const = default;
};

class LilvHost {
public:
    // Loads every bundle on LV2_PATH once per process.
    static LilvHost& shared();

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin(const std::string& uri) const;
    LV2_URID map(const char* uri);
    LV2_URID_Map* uridMap() { return &mapFeature; }
    const LV2_Feature* const* features() const { return featureList.data(); }
    // A URI node, kept until the end of the process.
    const LilvNode* node(const char* uri);

    ~LilvHost();
    LilvHost(const LilvHost&) = delete;
    LilvHost& operator=(const LilvHost&) = delete;

private:
    LilvHost();
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);

    LilvWorld* lilvWorld;
    std::vector<std::string> uris;
    std::map<std::string, LilvNode*> nodes;
    LV2_URID_Map mapFeature;
    LV2_Feature mapEntry;
    std::array<const LV2_Feature*, 2> featureList;
};

class LilvInstanceRun {
public:
    static constexpr std::size_t kAtomCapacity = 1 << 16;

    // Instantiates at the rate and connects every port; the instance is then active.
    LilvInstanceRun(const LilvPlugin* plugin, double sampleRate);
    ~LilvInstanceRun();
    LilvInstanceRun(const LilvInstanceRun&) = delete;
    LilvInstanceRun& operator=(const LilvInstanceRun&) = delete;

    bool ready() const { return instance != nullptr; }
    // Sets a control input by symbol; false when there is none.
    bool setControl(const std::string& symbol, float value);
    float control(const std::string& symbol) const;
    // Fills the input sequence with events, runs one block and answers the output sequence.
    std::vector<AtomMidi> run(std::uint32_t frames, const std::vector<AtomMidi>& events);
    // The input sequence as raw bytes after its header, for malformed input: the sequence
    // says its body holds declaredSize bytes (the bytes given, by default) and sits in a buffer
    // of exactly its header and the bytes given, so that a read past them is caught.
    std::vector<AtomMidi> runRaw(std::uint32_t frames, std::uint32_t sequenceType,
                                 const std::vector<std::uint8_t>& body,
                                 std::optional<std::uint32_t> declaredSize = std::nullopt);
    // The space the host offers for the output sequence, its header included.
    void offerOutput(std::uint32_t bytes) { outputCapacity = bytes; }
    std::array<std::vector<float>, 2>& audioInputs() { return audioIn; }
    const std::array<std::vector<float>, 2>& audioOutputs() const { return audioOut; }
    LilvInstance* lilvInstance() const { return instance; }
    const LilvPlugin* lilvPlugin() const { return plugin; }
    // Leaves a port unconnected from now on.
    void disconnect(std::uint32_t index);

private:
    std::vector<AtomMidi> readOutput() const;

    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;
    std::vector<std::string> symbols;
    std::vector<float> controls;
    std::vector<std::uint64_t> atomIn;
    std::unique_ptr<std::uint8_t[]> rawIn;
    std::int32_t midiInIndex = -1;
    std::uint32_t outputCapacity = kAtomCapacity;
    std::vector<std::uint64_t> atomOut;
    std::array<std::vector<float>, 2> audioIn;
    std::array<std::vector<float>, 2> audioOut;
    std::int32_t midiOutIndex = -1;
};

} // namespace quorvel::lv2test
