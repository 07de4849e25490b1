// Writes what every plug-in does at every parameter value on a fine grid: the value it stores,
// its display text and unit, and a digest of the MIDI events and audio it answers to the same
// input. Each build writes its own table; the 32-bit Windows build compares its table with the
// 64-bit one line by line, so a value text or a velocity that comes out different where the
// 32-bit float path rounds differently is named by plug-in, parameter and value.
//
//   behaviour-table OUTPUT [REFERENCE]
#include "host/EventLists.h"
#include "tests/integration/PluginPath.h"
#include "tools/testhost/PluginInstance.h"
#include "tools/testhost/PluginLibrary.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::MidiEventRecord;

const char* const kLibraries[] = {"scalomir", "brenlit", "valdrin", "sorvane", "kelvost",
                                  "marquil",  "tavrune", "lunfeth", "gavorn",  "pellix"};

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every MIDI value as a parameter (n/127 and the stored step n × 0.007874016), every 1/128,
// and every hundredth: the places where truncating a scaled value changes its result.
std::vector<float> parameterGrid() {
    std::set<std::uint32_t> seen;
    std::vector<float> grid;
    const auto add = [&](float value) {
        if (value <= 1.0f && seen.insert(bitsOf(value)).second) grid.push_back(value);
    };
    for (int n = 0; n <= 127; ++n) {
        add(static_cast<float>(n) / 127.0f);
        add(static_cast<float>(n) * 0.007874016f);
    }
    for (int n = 0; n <= 128; ++n)
        add(static_cast<float>(n) / 128.0f);
    for (int n = 0; n <= 100; ++n)
        add(static_cast<float>(n) / 100.0f);
    return grid;
}

// Every note on and off at its own velocity, and every controller at its own value.
std::vector<MidiEventRecord> stimulus() {
    std::vector<MidiEventRecord> events;
    for (int n = 0; n < 128; ++n) {
        const auto note = static_cast<std::uint8_t>(n);
        const auto velocity = static_cast<std::uint8_t>(n * 37 % 127 + 1);
        const auto channel = static_cast<std::uint8_t>(n % 16);
        events.push_back(quorvel::freshMidiEvent(n, 0x90 | channel, note, velocity));
        events.push_back(quorvel::freshMidiEvent(n, 0xB0 | channel, note,
                                                 static_cast<std::uint8_t>(n * 53 % 128)));
        events.push_back(quorvel::freshMidiEvent(n, 0x80 | channel, note, 64));
    }
    return events;
}

// FNV-1a over the bytes given.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void add(const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= static_cast<const unsigned char*>(bytes)[i];
            value *= 1099511628211ull;
        }
    }
};

std::string describe(quorvel::testhost::PluginInstance& plugin, float value, std::int32_t index,
                     const std::vector<MidiEventRecord>& input) {
    constexpr std::int32_t kFrames = 64;
    std::array<std::array<float, kFrames>, 2> inputs{}, outputs{};
    for (auto& channel : inputs)
        channel.fill(0.5f);
    std::array<float*, 2> in{inputs[0].data(), inputs[1].data()};
    std::array<float*, 2> out{outputs[0].data(), outputs[1].data()};

    plugin.setParameter(index, value);
    const float stored = plugin.parameter(index);
    const std::string text = plugin.readText(7, index).text;
    plugin.host().clear();
    plugin.sendMidi(input);
    plugin.processOverwriting(in.data(), out.data(), kFrames);

    Digest events;
    std::size_t count = 0;
    for (const MidiEventRecord& event : plugin.receivedEvents()) {
        const std::int32_t delta = event.deltaFrames;
        const std::uint8_t message[] = {event.status, event.data1, event.data2};
        events.add(&delta, sizeof delta);
        events.add(message, sizeof message);
        ++count;
    }
    Digest audio;
    for (const auto& channel : outputs)
        audio.add(channel.data(), sizeof(float) * kFrames);

    char line[256];
    std::snprintf(line, sizeof line,
                  "%08" PRIx32 " -> %08" PRIx32 " \"%s\" events %zu %016" PRIx64
                  " audio %016" PRIx64,
                  bitsOf(value), bitsOf(stored), text.c_str(), count, events.value, audio.value);
    return line;
}

bool writeTable(std::ostream& table) {
    const std::vector<float> grid = parameterGrid();
    const std::vector<MidiEventRecord> input = stimulus();
    for (const char* name : kLibraries) {
        quorvel::testhost::PluginLibrary library;
        std::string error;
        if (!library.open(quorvel::integration::pluginPath(name), error)) {
            std::fprintf(stderr, "behaviour-table: %s: %s\n", name, error.c_str());
            return false;
        }
        quorvel::testhost::PluginInstance probe;
        if (!probe.create(library.mainEntry(), error)) {
            std::fprintf(stderr, "behaviour-table: %s: %s\n", name, error.c_str());
            return false;
        }
        const std::int32_t parameters = probe.record()->parameterCount;
        probe.close();
        for (std::int32_t index = 0; index < parameters; ++index) {
            // A fresh instance per parameter: the others stay at their defaults.
            quorvel::testhost::PluginInstance plugin;
            if (!plugin.create(library.mainEntry(), error)) return false;
            plugin.dispatch(12, 0, 1);
            table << name << ' ' << index << " \"" << plugin.readText(8, index).text << "\" unit \""
                  << plugin.readText(6, index).text << "\"\n";
            for (float value : grid)
                table << name << ' ' << index << ' ' << describe(plugin, value, index, input)
                      << '\n';
        }
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: behaviour-table OUTPUT [REFERENCE]\n");
        return 2;
    }
    std::ostringstream table;
    if (!writeTable(table)) return 1;
    std::ofstream(argv[1], std::ios::binary) << table.str();
    if (argc == 2) return 0;

    std::ifstream referenceFile(argv[2], std::ios::binary);
    if (!referenceFile) {
        std::fprintf(stderr,
                     "behaviour-table: no reference table %s (run that build's tests first)\n",
                     argv[2]);
        return 1;
    }
    std::stringstream reference;
    reference << referenceFile.rdbuf();
    const std::vector<std::string> expected = linesOf(reference.str());
    const std::vector<std::string> actual = linesOf(table.str());
    int differences = 0;
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < actual.size() ? actual[i] : "(nothing)";
        if (want == got) continue;
        if (++differences <= 20)
            std::printf("line %zu:\n  reference %s\n  this build %s\n", i + 1, want.c_str(),
                        got.c_str());
    }
    std::printf("behaviour-table: %zu lines, %d differ from %s\n", actual.size(), differences,
                argv[2]);
    return differences == 0 ? 0 : 1;
}
