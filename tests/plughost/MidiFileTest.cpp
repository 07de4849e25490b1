// plughost's MIDI file reader against files made byte by byte, and its writer read back.
#include "tools/plughost/MidiFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace quorvel::plughost;
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes bigEndian(std::uint32_t value, int count) {
    Bytes bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes header(int format, int tracks, std::uint16_t division, Bytes extra = {}) {
    Bytes body = bigEndian(static_cast<std::uint32_t>(format), 2) +
                 bigEndian(static_cast<std::uint32_t>(tracks), 2) + bigEndian(division, 2) + extra;
    return Bytes{'M', 'T', 'h', 'd'} + bigEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

Bytes chunk(const char* id, const Bytes& body) {
    return Bytes(id, id + 4) + bigEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
const Bytes kTempo120 = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
const Bytes kTempo60 = {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
const Bytes kFourFour = {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};

struct Expected {
    double seconds;
    Bytes bytes;
};

struct ReadCase {
    const char* name;
    Bytes file;
    std::vector<Expected> items;
};

void PrintTo(const ReadCase& setting, std::ostream* out) {
    *out << setting.name;
}

std::vector<Expected> readAll(const Bytes& file, std::optional<MidiFault>& fault) {
    MemorySource source(file.data(), file.size());
    MidiReader reader;
    std::vector<Expected> items;
    if (reader.open(source)) {
        MidiItem item;
        while (reader.next(item))
            items.push_back(
                {item.seconds, Bytes(item.bytes.begin(), item.bytes.begin() + item.length)});
    }
    fault = reader.fault();
    return items;
}

class MidiReaderReads : public testing::TestWithParam<ReadCase> {};

TEST_P(MidiReaderReads, EveryEventInTimeOrderAtItsSeconds) {
    std::optional<MidiFault> fault;
    const std::vector<Expected> items = readAll(GetParam().file, fault);
    ASSERT_FALSE(fault) << "at byte " << fault->offset << ", " << fault->what;
    ASSERT_EQ(items.size(), GetParam().items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].bytes, GetParam().items[i].bytes) << i;
        EXPECT_NEAR(items[i].seconds, GetParam().items[i].seconds, 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiReaderReads,
    testing::Values(
        // 96 pulses per beat; from 120 to 60 beats per minute at beat 1.
        ReadCase{"TempoChange",
                 header(0, 1, 96) +
                     chunk("MTrk", Bytes{0x00} + kTempo120 + Bytes{0x00} + kFourFour +
                                       Bytes{0x00, 0x90, 60, 100} + Bytes{0x60} + kTempo60 +
                                       Bytes{0x00, 0x80, 60, 0} + Bytes{0x60, 0x90, 62, 1} + kEnd),
                 {{0.0, kTempo120},
                  {0.0, kFourFour},
                  {0.0, {0x90, 60, 100}},
                  {0.5, kTempo60},
                  {0.5, {0x80, 60, 0}},
                  {1.5, {0x90, 62, 1}}}},
        // The tempo track's change applies to the other tracks; equal times keep track order.
        ReadCase{"Format1TracksMerged",
                 header(1, 3, 480) + chunk("MTrk", Bytes{0x83, 0x60} + kTempo60 + kEnd) +
                     chunk("MTrk", Bytes{0x81, 0x70, 0xB0, 7, 1, 0x85, 0x50, 0xB0, 7, 2} + kEnd) +
                     chunk("MTrk", Bytes{0x87, 0x40, 0xC1, 9, 0x00, 0xE1, 0, 64} + kEnd),
                 {{0.25, {0xB0, 7, 1}},
                  {0.5, kTempo60},
                  {1.5, {0xB0, 7, 2}},
                  {1.5, {0xC1, 9}},
                  {1.5, {0xE1, 0, 64}}}},
        // Running status, also after a meta and a system-exclusive event, for one- and
        // two-byte messages; system exclusive in both forms and meta events of every length
        // (an empty one too) are read past.
        ReadCase{"RunningStatusAndSkippedEvents",
                 header(0, 1, 480) +
                     chunk("MTrk",
                           Bytes{0x00, 0x90, 60,   100,  0x00, 62,   90,   0x00, 0xFF, 0x00, 0x00,
                                 0x00, 64,   80,   0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7, 0x00, 0xF7,
                                 0x01, 0xF8, 0x00, 60,   0,    0x00, 0xFF, 0x01, 0x81, 0x00} +
                               Bytes(128, 'x') + Bytes{0x00, 0xD3, 5, 0x00, 6} + kEnd),
                 {{0.0, {0x90, 60, 100}},
                  {0.0, {0x90, 62, 90}},
                  {0.0, {0x90, 64, 80}},
                  {0.0, {0x90, 60, 0}},
                  {0.0, {0xD3, 5}},
                  {0.0, {0xD3, 6}}}},
        // 25 frames of 40 ticks: a tick is a millisecond, and tempo changes do not count.
        ReadCase{"SmpteTiming",
                 header(0, 1, 0xE728) +
                     chunk("MTrk", Bytes{0x83, 0x74, 0x90, 60, 1, 0x00} + kTempo60 +
                                       Bytes{0x83, 0x74, 60, 0} + kEnd),
                 {{0.5, {0x90, 60, 1}}, {0.5, kTempo60}, {1.0, {0x90, 60, 0}}}},
        // 29 stands for 30 drop-frame: 29.97 frames a second.
        ReadCase{"SmpteDropFrame",
                 header(0, 1, 0xE302) + chunk("MTrk", Bytes{0x81, 0x57, 0xB0, 1, 2} + kEnd),
                 {{1001.0 / 1000.0 * 215 / 60, {0xB0, 1, 2}}}},
        // A longer header, a chunk of another kind, bytes after an end-of-track event and after
        // the last track.
        ReadCase{"UnusualLayout",
                 header(1, 2, 480, {0, 0}) + chunk("XFIH", {1, 2, 3}) +
                     chunk("MTrk", Bytes{0x00, 0x90, 60, 1} + kEnd) +
                     chunk("MTrk", Bytes{0x00, 0x91, 61, 1} + kEnd + Bytes{0x00, 0x92, 62, 1}) +
                     Bytes{0x00, 0x00},
                 {{0.0, {0x90, 60, 1}}, {0.0, {0x91, 61, 1}}}},
        ReadCase{"EmptyTrack", header(0, 1, 480) + chunk("MTrk", kEnd), {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

fs::path scratchFile(const std::string& name) {
    return fs::temp_directory_path() /
           ("midi-file-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + name);
}

Bytes readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes the messages (and the marks of the input timing) and reads the file back.
std::vector<Expected> writeAndRead(const MidiTiming& timing, const std::vector<MidiItem>& marks,
                                   const std::vector<Expected>& messages, MidiTiming& written) {
    const fs::path path = scratchFile("out.mid");
    MidiWriter writer;
    std::string error;
    EXPECT_TRUE(writer.open(path.string(), timing, error)) << error;
    for (const MidiItem& mark : marks)
        writer.addMark(mark);
    for (const Expected& message : messages)
        EXPECT_TRUE(writer.write(message.seconds, message.bytes.data(),
                                 static_cast<int>(message.bytes.size())));
    EXPECT_TRUE(writer.finish(error)) << error;
    const Bytes file = readFile(path);
    fs::remove(path);
    MemorySource source(file.data(), file.size());
    MidiReader reader;
    EXPECT_TRUE(reader.open(source));
    written = reader.timing();
    std::optional<MidiFault> fault;
    std::vector<Expected> items = readAll(file, fault);
    EXPECT_FALSE(fault) << fault->what;
    return items;
}

MidiItem mark(std::int64_t pulses, double seconds, const Bytes& bytes) {
    MidiItem item;
    item.pulses = pulses;
    item.seconds = seconds;
    item.mark = true;
    item.length = static_cast<int>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), item.bytes.begin());
    return item;
}

// The output keeps the input's bars (its marks on a finer grid of pulses) and every message at
// its time, also past a gap longer than one delta time can span; a system message is escaped,
// so it cannot be taken for the start of another event.
TEST(MidiWriter, KeepsTheMarksAndTheTimesOfTheMessages) {
    const std::vector<Expected> messages = {{0.0, {0x90, 60, 100}}, {0.25, {0xC0, 3}},
                                            {0.75, {0x80, 60, 0}},  {0.75, {0xF8}},
                                            {1.7501, {0xB0, 1, 2}}, {100 * 3600.0, {0x90, 61, 1}}};
    MidiTiming written;
    const std::vector<Expected> items = writeAndRead(
        {96, 0, 0}, {mark(0, 0.0, kFourFour), mark(96, 0.5, kTempo60)}, messages, written);
    EXPECT_EQ(written.ppqn, 960);
    const std::vector<Expected> expected = {{0.0, kFourFour},
                                            {0.0, {0x90, 60, 100}},
                                            {0.25, {0xC0, 3}},
                                            {0.5, kTempo60},
                                            {0.75, {0x80, 60, 0}},
                                            {1.7501, {0xB0, 1, 2}},
                                            {100 * 3600.0, {0x90, 61, 1}}};
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].bytes, expected[i].bytes) << i;
        // Half a pulse at the slowest tempo of the song.
        EXPECT_NEAR(items[i].seconds, expected[i].seconds, 0.5 / 960) << i;
    }
}

TEST(MidiWriter, KeepsSmpteTiming) {
    MidiTiming written;
    const std::vector<Expected> items =
        writeAndRead({0, 25, 40}, {}, {{0.1234, {0x90, 60, 1}}, {0.5, {0x80, 60, 0}}}, written);
    EXPECT_EQ(written.framesPerSecond, 25);
    EXPECT_EQ(written.ticksPerFrame, 240);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NEAR(items[0].seconds, 0.1234, 0.5 / 6000);
    EXPECT_NEAR(items[1].seconds, 0.5, 0.5 / 6000);
}

// The fuzz target's seeds read as they should (two are refused on purpose), and every input it once
// failed on is kept and read again here, under the sanitizers in their build.
TEST(MidiReaderFuzzInputs, SeedsAndKeptInputsReadWithoutHarm) {
    int read = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path path = fs::path(MIDI_FUZZ_DIR) / folder;
        if (!fs::exists(path)) continue;
        for (const auto& entry : fs::directory_iterator(path)) {
            std::optional<MidiFault> fault;
            readAll(readFile(entry.path()), fault);
            if (std::string(folder) == "corpus") {
                const fs::path name = entry.path().filename();
                EXPECT_EQ(fault.has_value(), name == "format2.mid" || name == "no_end_of_track.mid")
                    << entry.path() << (fault ? ": " + fault->what : "");
            }
            ++read;
        }
    }
    EXPECT_GE(read, 10);
}

} // namespace
