// The LV2 benchmarks' host: one instance of a plug-in with every port connected and its input
// sequence filled once, made in the lilv world of the LV2 tests, which loads the bundles on
// LV2_PATH (main sets it to the build's bundles, the floor's and the system's).
#pragma once

#include "host/Abi.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::bench {

// Control values by port symbol; every port not named stays at its default.
using Controls = std::vector<std::pair<const char*, float>>;

// One instance of a plug-in at 44100 Hz, run on blocks of kBlockFrames frames. Each block
// gets the same input sequence; the host offers the output its whole capacity again before
// each run, as a host does.
class Lv2Instance {
public:
    static constexpr std::uint32_t kBlockFrames = 256;
    // Bytes of each atom port's buffer: room for a few hundred MIDI events.
    static constexpr std::size_t kAtomCapacity = 16384;

    Lv2Instance(const std::string& uri, const Controls& controls,
                const std::vector<MidiEventRecord>& events);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void runBlock();
    std::int64_t inputEvents() const { return eventCount; }
    // The events in the first MIDI output after the last block (0 without one).
    std::int64_t outputEvents() const;

private:
    // An atom buffer at a fixed place in its page. Every instance then has the same layout: the
    // input at the start of a page, the outputs half a page on, so that writing the output never
    // looks like a store to the input line about to be read (addresses 4 KiB apart), whatever
    // the heap hands out from run to run.
    class AtomBuffer {
    public:
        explicit AtomBuffer(std::size_t pageOffset);
        std::uint8_t* bytes() const { return start; }

    private:
        struct Free {
            void operator()(void* memory) const { std::free(memory); }
        };
        std::unique_ptr<std::uint8_t, Free> pages;
        std::uint8_t* start;
    };
    static constexpr std::size_t kInputPageOffset = 0;
    static constexpr std::size_t kOutputPageOffset = 2048;

    LilvInstance* instance = nullptr;
    std::int64_t eventCount = 0;
    AtomBuffer input{kInputPageOffset};
    std::vector<AtomBuffer> outputs;
    std::vector<float> controlValues;
    std::array<std::vector<float>, 2> audioIn;
    std::vector<std::vector<float>> audioOut;
    LV2_URID chunkType = 0;
    LV2_URID sequenceType = 0;
};

} // namespace quorvel::bench
