// Nanoseconds per MIDI event as a host delivers them, for each MIDI plug-in, the forwarding
// baseline and the bare floor, and Scalomir at settings where a note is far from the note it
// becomes.
#include "bench/Benchmarks.h"

#include "bench/BenchHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <utility>

namespace quorvel::bench {

namespace {

using Settings = std::vector<std::pair<std::int32_t, float>>;

struct Stream {
    const char* name;
    std::vector<MidiEventRecord> (*build)();
};

constexpr Stream kStreams[] = {
    {"notes", noteStream}, {"controllers", controllerStream}, {"mix", mixedStream}};

// A host's block: the block's events through opcode 25, then the processing call, where a
// plug-in that queues events (Pellix) sends them. The MIDI plug-ins leave the audio alone.
struct HostBlock {
    static constexpr std::int32_t kFrames = 64;
    std::array<std::array<float, kFrames>, 2> audio{};
    std::array<float*, 2> channels{audio[0].data(), audio[1].data()};

    void run(EffectRecord* effect, EventBlock& events) {
        benchmark::DoNotOptimize(dispatch(effect, 25, 0, 0, events.list()));
        effect->processOverwritingEntry(effect, channels.data(), channels.data(), kFrames);
    }
};

// Blocks per timed batch: long enough that reading the counter costs little, short enough
// that most batches run without the processor being taken away.
constexpr std::int32_t kBlocksPerBatch = 8;

// One loaded plug-in with its own copy of the stream, timed in batches of blocks. Only the
// fewest reference cycles any batch took count: on a shared machine some batches wait for the
// processor, which says nothing about the plug-in.
class Contender {
public:
    Contender(const std::string& name, const Stream& stream, HostCallback host,
              const Settings& settings = {})
        : effect(Plugin::named(name).create(host)), events(stream.build()) {
        for (const auto& [index, value] : settings)
            effect->setParameterEntry(effect, index, value);
        // Once untimed, so tables and caches are as in a running host.
        block.run(effect, events);
    }
    ~Contender() { Plugin::close(effect); }
    Contender(const Contender&) = delete;
    Contender& operator=(const Contender&) = delete;

    void runBatch() {
        const std::uint64_t first = referenceCycles();
        for (std::int32_t i = 0; i < kBlocksPerBatch; ++i)
            block.run(effect, events);
        fewestCycles = std::min(fewestCycles, referenceCycles() - first);
    }
    std::int64_t eventsPerBatch() const { return std::int64_t{kBlocksPerBatch} * events.size(); }
    double cyclesPerEvent() const {
        return static_cast<double>(fewestCycles) / static_cast<double>(eventsPerBatch());
    }

private:
    EffectRecord* effect;
    EventBlock events;
    HostBlock block;
    std::uint64_t fewestCycles = std::numeric_limits<std::uint64_t>::max();
};

// The plug-in's batches take turns with batches of the bare floor and of the forwarder built
// on host/, so that all three see the same processor clock and the same neighbours; the
// ratios to both come from the same stretch of the run.
void handleEvents(benchmark::State& state, const std::string& name, const Stream& stream,
                  HostCallback host, const Settings& settings) {
    Contender floor(kFloor, stream, host);
    Contender baseline(kBaseline, stream, host);
    Contender subject(name, stream, host, settings);
    using Clock = std::chrono::steady_clock;
    HostCounts sent;
    for (auto _ : state) {
        floor.runBatch();
        baseline.runBatch();
        const HostCounts before = hostCounts();
        const auto start = Clock::now();
        subject.runBatch();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        sent.sendCalls += hostCounts().sendCalls - before.sendCalls;
        sent.sentEvents += hostCounts().sentEvents - before.sentEvents;
    }
    const std::int64_t perBatch = subject.eventsPerBatch();
    const double received = static_cast<double>(state.iterations() * perBatch);
    state.SetItemsProcessed(state.iterations() * perBatch);
    state.counters["ns_per_event"] = benchmark::Counter(
        1e-9 * static_cast<double>(perBatch),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["tsc_per_event"] = subject.cyclesPerEvent();
    state.counters["floor_tsc_per_event"] = floor.cyclesPerEvent();
    state.counters["forwarder_tsc_per_event"] = baseline.cyclesPerEvent();
    state.counters["x_floor"] = subject.cyclesPerEvent() / floor.cyclesPerEvent();
    state.counters["x_forwarder"] = subject.cyclesPerEvent() / baseline.cyclesPerEvent();
    if (host == countingHost) {
        state.counters["sent_per_event"] = static_cast<double>(sent.sentEvents) / received;
        state.counters["calls_per_event"] = static_cast<double>(sent.sendCalls) / received;
    }
}

// Scalomir's parameters 0 to 11 switch C, D, E, F, G, A, B, C#, D#, F#, G#, A#; 13 transposes.
Settings oneNoteScale(float transpose) {
    Settings settings{{0, 1.0f}};
    for (std::int32_t index = 1; index < 12; ++index)
        settings.emplace_back(index, 0.0f);
    settings.emplace_back(13, transpose);
    return settings;
}

} // namespace

void registerEventBenchmarks() {
    // Transposition values: -39, 0, +5 and +39 scale steps.
    const std::pair<const char*, float> transpositions[] = {
        {"-39", 0.0f}, {"0", 0.5f}, {"+5", 45.0f / 79.0f}, {"+39", 1.0f}};
    for (const Stream& stream : kStreams) {
        std::vector<std::string> names{kFloor, kBaseline};
        names.insert(names.end(), kMidiPlugins.begin(), kMidiPlugins.end());
        for (const std::string& name : names) {
            benchmark::RegisterBenchmark(
                ("events/" + std::string(stream.name) + "/" + name).c_str(), handleEvents, name,
                stream, countingHost, Settings{})
                ->UseManualTime();
            benchmark::RegisterBenchmark(
                ("events_answering/" + std::string(stream.name) + "/" + name).c_str(), handleEvents,
                name, stream, answeringHost, Settings{})
                ->UseManualTime();
            benchmark::RegisterBenchmark(
                ("events_copying/" + std::string(stream.name) + "/" + name).c_str(), handleEvents,
                name, stream, copyingHost, Settings{})
                ->UseManualTime();
        }
        for (const auto& [steps, value] : transpositions)
            benchmark::RegisterBenchmark(
                ("events/" + std::string(stream.name) + "/scalomir_one_note_" + steps).c_str(),
                handleEvents, "scalomir", stream, countingHost, oneNoteScale(value))
                ->UseManualTime();
    }
}

} // namespace quorvel::bench
