// What the benchmarks share: plug-in libraries loaded from the build as a host loads them, a
// host callback that only counts what it is sent, and event lists built before any timing.
#pragma once

#include "bench/Streams.h"
#include "host/Abi.h"
#include "tools/testhost/PluginLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace quorvel::bench {

// The processor's time-stamp counter: steady reference cycles, whatever the core clock does.
inline std::uint64_t referenceCycles() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}

// The MIDI plug-ins of the suite, the baseline built the same way on host/, and the floor: a
// forwarder written on the bare interface (bench/bare/).
inline const std::vector<std::string> kMidiPlugins{"scalomir", "brenlit", "valdrin",
                                                   "kelvost",  "marquil", "tavrune",
                                                   "lunfeth",  "gavorn",  "pellix"};
inline constexpr const char* kBaseline = "forwarder";
inline constexpr const char* kFloor = "bare_forwarder";

// What the counting host has been sent since the last reset.
struct HostCounts {
    std::int64_t sendCalls = 0;
    std::int64_t sentEvents = 0;
};
HostCounts& hostCounts();

// Three hosts, all answering the version query and opcode 8 and allocating nothing:
// - countingHost counts the calls and events it is sent, in memory;
// - copyingHost copies every event it is sent into a ring of its own, as a host that keeps
//   events must, 16 bytes at a time as compilers copy 32-byte records;
// - answeringHost accepts each list without looking at it: cheaper than any real host, so that
//   what a plug-in costs shows against as little as possible.
IntPtr QUORVEL_CALL countingHost(EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                 IntPtr value, void* pointer, float opt);
IntPtr QUORVEL_CALL copyingHost(EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                IntPtr value, void* pointer, float opt);
IntPtr QUORVEL_CALL answeringHost(EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                  IntPtr value, void* pointer, float opt);

// One plug-in library from the build's output folder, loaded once for the whole run.
class Plugin {
public:
    // Exits the program with a message when the library cannot be loaded.
    static Plugin& named(const std::string& name);

    // A new effect through the exported entry, resumed at 44100 Hz.
    EffectRecord* create(HostCallback host = countingHost) const;
    // The record's own entry: not resumed, so that construction alone is measured.
    EffectRecord* createOnly() const { return entry(countingHost); }
    static void close(EffectRecord* effect) {
        effect->dispatchEntry(effect, 1, 0, 0, nullptr, 0.0f);
    }

private:
    testhost::PluginLibrary library;
    MainEntry entry = nullptr;
};

IntPtr dispatch(EffectRecord* effect, std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                void* pointer = nullptr, float opt = 0.0f);

// A list of events that stays valid while it lives, handed to opcode 25 as it is.
class EventBlock {
public:
    static constexpr std::size_t kCapacity = 256;
    explicit EventBlock(std::vector<MidiEventRecord> events);
    EventBlock(const EventBlock&) = delete;
    EventBlock& operator=(const EventBlock&) = delete;

    void* list() { return storage.get(); }
    std::int32_t size() const { return static_cast<std::int32_t>(events.size()); }

private:
    std::vector<MidiEventRecord> events;
    std::unique_ptr<EventListOf<kCapacity>> storage;
};

} // namespace quorvel::bench
