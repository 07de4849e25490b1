// Nanoseconds per MIDI event of each LV2 build, as lilv hands a block to it, beside a bare LV2
// floor and the closest filter of Debian's x42-plugins, all three in the same host on the same
// stream.
#include "bench/BenchHost.h"
#include "bench/Streams.h"
#include "bench/lv2/Lv2BenchHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace quorvel::bench {

namespace {

constexpr const char* kOurs = "urn:quorvel:";
constexpr const char* kX42 = "http://gareus.org/oss/lv2/midifilter#";
constexpr const char* kForwarderFloor = "urn:quorvel:bench:forwarder";
constexpr const char* kGainFloor = "urn:quorvel:bench:gain";

// One of our plug-ins with the settings it runs at, and the peer doing the nearest job at the
// nearest settings. Both are set so that the streams give them real work.
struct Pairing {
    const char* name;
    Controls ours;
    std::string peer;
    Controls peerControls;
    const char* floor = kForwarderFloor;
};

const Pairing kPairings[] = {
    // The floor against x42's own do-nothing filter.
    {.name = "floor", .ours = {}, .peer = std::string(kX42) + "passthru", .peerControls = {}},
    // A scale of C major; off-key notes go up to the next scale note.
    {.name = "scalomir",
     .ours = {{"strategy", 1.0f}},
     .peer = std::string(kX42) + "enforcescale",
     .peerControls = {{"scale", 0.0f}, {"mode", 2.0f}}},
    // Modulation (controller 1) passes between 20 and 100; x42 has no value window, so its CC
    // scaler works on the same one controller.
    {.name = "brenlit",
     .ours = {{"controller", 1.0f}, {"lower", 20.0f}, {"upper", 100.0f}},
     .peer = std::string(kX42) + "scalecc",
     .peerControls = {{"lower", 1.0f}, {"upper", 1.0f}, {"valmul", 0.5f}}},
    // Notes 48 to 72.
    {.name = "valdrin",
     .ours = {{"left", 48.0f}, {"right", 72.0f}},
     .peer = std::string(kX42) + "keyrange",
     .peerControls = {{"lower", 48.0f}, {"upper", 72.0f}}},
    // Velocities 50 to 110.
    {.name = "kelvost",
     .ours = {{"left", 50.0f}, {"right", 110.0f}},
     .peer = std::string(kX42) + "velocityrange",
     .peerControls = {{"lower", 50.0f}, {"upper", 110.0f}}},
    // Everything onto channel 2.
    {.name = "marquil",
     .ours = {{"channel", 2.0f}},
     .peer = std::string(kX42) + "channelmap",
     .peerControls = {{"chn1", 2.0f},
                      {"chn2", 2.0f},
                      {"chn3", 2.0f},
                      {"chn4", 2.0f},
                      {"chn5", 2.0f},
                      {"chn6", 2.0f},
                      {"chn7", 2.0f},
                      {"chn8", 2.0f},
                      {"chn9", 2.0f},
                      {"chn10", 2.0f},
                      {"chn11", 2.0f},
                      {"chn12", 2.0f},
                      {"chn13", 2.0f},
                      {"chn14", 2.0f},
                      {"chn15", 2.0f},
                      {"chn16", 2.0f}}},
    // Five semitones up.
    {.name = "tavrune",
     .ours = {{"semitones", 5.0f}},
     .peer = std::string(kX42) + "miditranspose",
     .peerControls = {{"transpose", 5.0f}}},
    // Middle C only: x42's key range of one key.
    {.name = "lunfeth",
     .ours = {{"note", 60.0f}},
     .peer = std::string(kX42) + "keyrange",
     .peerControls = {{"lower", 60.0f}, {"upper", 60.0f}}},
    // Velocities halved: x42 maps 1 to 127 onto 1 to 63.5.
    {.name = "gavorn",
     .ours = {{"amp", 0.5f}},
     .peer = std::string(kX42) + "velocityscale",
     .peerControls = {{"onmin", 1.0f}, {"onmax", 63.5f}}},
    // Modulation becomes breath (controller 1 to 2).
    {.name = "pellix",
     .ours = {{"cc_in", 1.0f}, {"cc_out", 2.0f}},
     .peer = std::string(kX42) + "mapcc",
     .peerControls = {{"ccin", 1.0f}, {"ccout", 2.0f}}},
    // No x42 filter gates audio from MIDI: the nearest is its stereo compressor, a gain
    // envelope over a stereo signal, at a 1:2 ratio (x42's Ratio 0.5).
    {.name = "sorvane",
     .ours = {},
     .peer = "http://gareus.org/oss/lv2/darc#stereo",
     .peerControls = {{"Ratio", 0.5f}},
     .floor = kGainFloor},
};

struct Stream {
    const char* name;
    std::vector<MidiEventRecord> (*build)();
};

constexpr Stream kStreams[] = {
    {"notes", noteStream}, {"controllers", controllerStream}, {"mix", mixedStream}};

constexpr std::int32_t kBlocksPerBatch = 8;

// One instance timed in batches of blocks; only the fewest reference cycles any batch took
// count, since on a shared machine some batches wait for the processor.
class Contender {
public:
    Contender(const std::string& uri, const Controls& controls, const Stream& stream)
        : instance(uri, controls, stream.build()) {
        // Once untimed, so tables and caches are as in a running host.
        instance.runBlock();
    }

    void runBatch() {
        const std::uint64_t first = referenceCycles();
        for (std::int32_t i = 0; i < kBlocksPerBatch; ++i)
            instance.runBlock();
        fewestCycles = std::min(fewestCycles, referenceCycles() - first);
    }
    std::int64_t eventsPerBatch() const { return kBlocksPerBatch * instance.inputEvents(); }
    double cyclesPerEvent() const {
        return static_cast<double>(fewestCycles) / static_cast<double>(eventsPerBatch());
    }
    double sentPerEvent() {
        instance.runBlock();
        return static_cast<double>(instance.outputEvents()) /
               static_cast<double>(instance.inputEvents());
    }

private:
    Lv2Instance instance;
    std::uint64_t fewestCycles = std::numeric_limits<std::uint64_t>::max();
};

// Reference cycles per nanosecond, measured once against the steady clock.
double cyclesPerNanosecond() {
    static const double rate = [] {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::uint64_t first = referenceCycles();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::uint64_t cycles = referenceCycles() - first;
        const auto nanoseconds =
            std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        return static_cast<double>(cycles) / nanoseconds;
    }();
    return rate;
}

// The plug-in's batches take turns with the floor's and the peer's, so all three see the same
// processor clock and the same neighbours.
void runPairing(benchmark::State& state, const Pairing& pairing, const Stream& stream) {
    Contender floor(pairing.floor, {}, stream);
    const bool ownFloor = std::string(pairing.name) == "floor";
    Contender subject(ownFloor ? std::string(kForwarderFloor) : kOurs + std::string(pairing.name),
                      pairing.ours, stream);
    Contender peer(pairing.peer, pairing.peerControls, stream);
    // A plug-in with a floor of its own is measured against the forwarder too.
    std::optional<Contender> forwarder;
    if (pairing.floor != kForwarderFloor) forwarder.emplace(kForwarderFloor, Controls{}, stream);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        floor.runBatch();
        peer.runBatch();
        if (forwarder) forwarder->runBatch();
        const auto start = Clock::now();
        subject.runBatch();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double rate = cyclesPerNanosecond();
    state.SetItemsProcessed(state.iterations() * subject.eventsPerBatch());
    state.counters["ns_per_event"] = subject.cyclesPerEvent() / rate;
    state.counters["floor_ns_per_event"] = floor.cyclesPerEvent() / rate;
    state.counters["peer_ns_per_event"] = peer.cyclesPerEvent() / rate;
    state.counters["x_floor"] = subject.cyclesPerEvent() / floor.cyclesPerEvent();
    state.counters["x_peer"] = subject.cyclesPerEvent() / peer.cyclesPerEvent();
    if (forwarder)
        state.counters["x_forwarder"] = subject.cyclesPerEvent() / forwarder->cyclesPerEvent();
    state.counters["sent_per_event"] = subject.sentPerEvent();
    state.counters["peer_sent_per_event"] = peer.sentPerEvent();
}

} // namespace

} // namespace quorvel::bench

int main(int argc, char** argv) {
    using namespace quorvel::bench;
    // The build's bundles, then the floor's, then the system's: a copy of ours in ~/.lv2 stays
    // out of the way.
    setenv("LV2_PATH", BENCH_LV2_PATH, 1);
    for (const Stream& stream : kStreams)
        for (const Pairing& pairing : kPairings)
            benchmark::RegisterBenchmark(
                ("lv2/" + std::string(stream.name) + "/" + pairing.name).c_str(),
                [&pairing, &stream](benchmark::State& state) {
                    runPairing(state, pairing, stream);
                })
                ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
