// plughost run as a user runs it: each test writes its input files into a folder of its own,
// starts the program and reads what it wrote back.
#include "tests/plughost/PlugHostRunning.h"
#include "tools/plughost/MidiFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace plughost_testing;

// Times in beats, so a tempo change moves everything after it.
struct SongEvent {
    double beat;
    std::vector<int> bytes;
};

struct Song {
    int ppqn = 480;
    // Beat and beats per minute; a file without any plays at 120.
    std::vector<std::pair<double, int>> tempos;
    std::vector<SongEvent> events;
};

void appendNumber(std::string& bytes, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void appendVariableLength(std::string& bytes, std::uint32_t value) {
    std::string encoded(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        encoded.insert(encoded.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    bytes += encoded;
}

// A format 0 file, byte by byte, as the format describes it.
void writeMidi(const std::string& path, const Song& song) {
    std::vector<std::pair<std::int64_t, std::vector<int>>> events;
    const auto pulses = [&](double beat) { return std::llround(beat * song.ppqn); };
    for (const auto& [beat, bpm] : song.tempos) {
        const int micros = 60000000 / bpm;
        events.push_back(
            {pulses(beat), {0xFF, 0x51, 0x03, micros >> 16, (micros >> 8) & 0xFF, micros & 0xFF}});
    }
    for (const SongEvent& event : song.events)
        events.push_back({pulses(event.beat), event.bytes});
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string track;
    std::int64_t now = 0;
    for (const auto& [time, bytes] : events) {
        appendVariableLength(track, static_cast<std::uint32_t>(time - now));
        for (int byte : bytes)
            track += static_cast<char>(byte);
        now = time;
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file = "MThd";
    appendNumber(file, 6, 4);
    appendNumber(file, 0, 2);
    appendNumber(file, 1, 2);
    appendNumber(file, static_cast<std::uint64_t>(song.ppqn), 2);
    file += "MTrk";
    appendNumber(file, track.size(), 4);
    writeText(path, file + track);
}

struct Message {
    double seconds;
    double beats;
    std::vector<int> bytes;
};

// The channel messages of every track, in time order, through plughost's reader (its own
// tests check it against files made byte by byte).
std::vector<Message> readMidi(const std::string& path) {
    using namespace quorvel::plughost;
    FileSource source;
    std::string error;
    MidiReader reader;
    if (!source.open(path, error) || !reader.open(source)) {
        ADD_FAILURE() << "cannot read " << path << ": " << error
                      << (reader.fault() ? reader.fault()->what : "");
        return {};
    }
    std::vector<Message> messages;
    MidiItem item;
    while (reader.next(item))
        if (!item.mark)
            messages.push_back({item.seconds,
                                static_cast<double>(item.pulses) / reader.timing().ppqn,
                                {item.bytes.begin(), item.bytes.begin() + item.length}});
    EXPECT_FALSE(reader.fault()) << path << ": " << reader.fault()->what;
    return messages;
}

struct Audio {
    int rate = 0;
    std::vector<std::vector<float>> channels;
};

void writeWav(const std::string& path, const Audio& audio) {
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::size_t frames = audio.channels.front().size();
    std::vector<float> interleaved;
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (const auto& channel : audio.channels)
            interleaved.push_back(channel[frame]);
    EXPECT_EQ(sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames)),
              static_cast<sf_count_t>(frames));
    sf_close(file);
}

Audio readWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return {};
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    Audio audio{info.samplerate, std::vector<std::vector<float>>(channels)};
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        audio.channels[i % channels].push_back(interleaved[i]);
    return audio;
}

// The frame column of one table ("events in" or "events out") that --print shows for the
// plug-in at this place of the chain, counted from 1.
std::vector<std::int64_t> printedFrames(const std::string& printed, int stage,
                                        const std::string& table) {
    std::istringstream lines(printed);
    const std::string stageTitle = "plug-in " + std::to_string(stage) + " (";
    const std::string tableTitle = "  " + table + " (";
    bool inStage = false;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("plug-in ", 0) == 0) inStage = line.rfind(stageTitle, 0) == 0;
        if (!inStage || line.rfind(tableTitle, 0) != 0) continue;
        const int count = std::stoi(line.substr(tableTitle.size()));
        std::getline(lines, line); // column titles
        std::vector<std::int64_t> frames;
        for (int i = 0; i < count && std::getline(lines, line); ++i)
            frames.push_back(std::stoll(line));
        return frames;
    }
    ADD_FAILURE() << "no '" << table << "' of plug-in " << stage << " in:\n" << printed;
    return {};
}

std::vector<std::int64_t> framesAt(const std::vector<double>& seconds, int rate) {
    std::vector<std::int64_t> frames;
    for (double time : seconds)
        frames.push_back(std::llround(time * rate));
    return frames;
}

TEST(PlugHostRun, TransposerShiftsTheNotesOfAFileAndKeepsTheirTimes) {
    TempDir dir;
    // A coarse resolution and a tempo change: the output is written at finer pulses and must
    // still land on the same beats and seconds.
    writeMidi(dir / "in.mid", {96,
                               {{0.0, 120}, {2.0, 90}},
                               {{0.0, {0x90, 60, 100}},
                                {0.5, {0xB0, 1, 64}},
                                {1.0, {0x80, 60, 0}},
                                {1.25, {0x91, 0, 90}},
                                {2.5, {0xE1, 0, 80}},
                                {3.0, {0x91, 0, 0}},
                                {3.125, {0x92, 120, 70}},
                                {4.0, {0x82, 120, 64}}}});
    const Outcome run = runPlugHost({"run", pluginPath("tavrune"), "--midi", dir / "in.mid",
                                     "--out", dir / "out.mid", "--param", "0=0.55"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<Message> input = readMidi(dir / "in.mid");
    const std::vector<Message> output = readMidi(dir / "out.mid");
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int> expected = input[i].bytes;
        const int kind = expected[0] & 0xF0;
        // Notes move up an octave, the top ones stop at 127.
        if (kind == 0x80 || kind == 0x90) expected[1] = std::min(expected[1] + 12, 127);
        EXPECT_EQ(output[i].bytes, expected);
        EXPECT_NEAR(output[i].seconds, input[i].seconds, 0.001);
        EXPECT_NEAR(output[i].beats, input[i].beats, 0.002);
    }
}

struct BlockCase {
    int rate;
    int block;
};

void PrintTo(const BlockCase& setting, std::ostream* out) {
    *out << setting.rate << " Hz, blocks of " << setting.block;
}

class PlugHostBlocks : public testing::TestWithParam<BlockCase> {};

// The first plug-in sees each event at the frame of its time in seconds, whatever the block
// size: the block's start plus the event's deltaFrames.
TEST_P(PlugHostBlocks, EventsReachTheFirstPlugInAtTheFrameOfTheirTime) {
    const BlockCase& setting = GetParam();
    const auto controller = [](int value) { return std::vector<int>{0xB0, 7, value}; };
    const struct {
        Song song;
        std::vector<double> seconds;
    } songs[] = {
        {{480, {}, {{0.0, controller(1)}, {0.6, controller(2)}, {2.0, controller(3)}}},
         {0.0, 0.3, 1.0}},
        // From 120 to 60 bpm at beat 1: beat 1.5 falls on 1 s only through the tempo map.
        {{480,
          {{0.0, 120}, {1.0, 60}},
          {{0.5, controller(1)}, {1.5, controller(2)}, {2.0, controller(3)}}},
         {0.25, 1.0, 1.5}},
    };
    for (const auto& [song, seconds] : songs) {
        TempDir dir;
        writeMidi(dir / "in.mid", song);
        const Outcome run = runPlugHost({"run", pluginPath("tavrune"), "--midi", dir / "in.mid",
                                         "--rate", std::to_string(setting.rate), "--block",
                                         std::to_string(setting.block), "--print"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(printedFrames(run.out, 1, "events in"), framesAt(seconds, setting.rate));
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, PlugHostBlocks,
                         testing::Values(BlockCase{44100, 64}, BlockCase{44100, 512},
                                         BlockCase{48000, 64}, BlockCase{48000, 512}),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return std::to_string(info.param.rate) + "Hz" +
                                    std::to_string(info.param.block) + "Frames";
                         });

TEST(PlugHostRun, ChainAppliesEveryPlugInInTurn) {
    TempDir dir;
    writeMidi(dir / "in.mid", {480,
                               {},
                               {{0.0, {0x90, 60, 100}},
                                {0.5, {0xC1, 5}},
                                {1.0, {0xBF, 7, 90}},
                                {1.5, {0x80, 60, 0}},
                                {2.0, {0x9F, 64, 80}},
                                {2.5, {0x8F, 64, 0}}}});
    const Outcome run =
        runPlugHost({"run", pluginPath("tavrune"), pluginPath("marquil"), "--midi", dir / "in.mid",
                     "--out", dir / "out.mid", "--param", "0=0.55", "--param", "2:0=0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Up an octave from the first, onto channel 9 from the second.
    const std::vector<std::vector<int>> expected = {{0x98, 72, 100}, {0xC8, 5},      {0xB8, 7, 90},
                                                    {0x88, 72, 0},   {0x98, 76, 80}, {0x88, 76, 0}};
    const std::vector<Message> output = readMidi(dir / "out.mid");
    ASSERT_EQ(output.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(output[i].bytes, expected[i]) << i;
        EXPECT_NEAR(output[i].seconds, 0.25 * static_cast<double>(i), 0.001) << i;
    }
}

struct DeferCase {
    const char* name;
    std::vector<std::string> chain;
    std::vector<std::string> options;
    int rate;
    // How late the last plug-in's output comes out, in frames.
    int delay;
};

void PrintTo(const DeferCase& setting, std::ostream* out) {
    *out << setting.name;
}

class PlugHostDeferred : public testing::TestWithParam<DeferCase> {};

// Pellix sends from its processing call, so its output reaches the file a block late; each
// such plug-in of a chain adds a block. The last event of the song must still come out.
TEST_P(PlugHostDeferred, OutputFromTheProcessingCallComesOutABlockLater) {
    const DeferCase& setting = GetParam();
    TempDir dir;
    writeMidi(dir / "in.mid", {480,
                               {},
                               {{0.0, {0x90, 60, 100}},
                                {0.1, {0xB0, 1, 10}},
                                {1.0, {0x80, 60, 0}},
                                {1.37, {0xB0, 1, 20}}}});
    std::vector<std::string> arguments = {"run"};
    for (const std::string& name : setting.chain)
        arguments.push_back(pluginPath(name));
    for (const std::string& option : {std::string("--midi"), dir / "in.mid", std::string("--out"),
                                      dir / "out.mid", std::string("--print")})
        arguments.push_back(option);
    arguments.insert(arguments.end(), setting.options.begin(), setting.options.end());
    const Outcome run = runPlugHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<Message> input = readMidi(dir / "in.mid");
    const std::vector<Message> output = readMidi(dir / "out.mid");
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(output[i].bytes, input[i].bytes) << i;
        EXPECT_NEAR(output[i].seconds, input[i].seconds + double(setting.delay) / setting.rate,
                    0.0005)
            << i;
    }
    std::vector<std::int64_t> expected = printedFrames(run.out, 1, "events in");
    for (std::int64_t& frame : expected)
        frame += setting.delay;
    EXPECT_EQ(printedFrames(run.out, static_cast<int>(setting.chain.size()), "events out"),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, PlugHostDeferred,
    testing::Values(DeferCase{"DefaultBlock", {"pellix"}, {}, 44100, 512},
                    DeferCase{
                        "SetBlock", {"pellix"}, {"--rate", "48000", "--block", "128"}, 48000, 128},
                    DeferCase{"TwoDeferringPlugIns", {"pellix", "pellix"}, {}, 44100, 1024},
                    DeferCase{"AfterAnImmediatePlugIn", {"tavrune", "pellix"}, {}, 44100, 512}),
    [](const testing::TestParamInfo<DeferCase>& info) { return std::string(info.param.name); });

// The loudest sample magnitude of a channel between two times.
float peak(const std::vector<float>& channel, int rate, double from, double to) {
    const auto first = static_cast<std::size_t>(from * rate);
    const auto last = std::min(channel.size(), static_cast<std::size_t>(to * rate));
    float loudest = 0.0f;
    for (std::size_t i = first; i < last; ++i)
        loudest = std::max(loudest, std::fabs(channel[i]));
    return loudest;
}

// Sorvane shapes its input with an envelope of 0.1 s attack, 0.1 s decay to a sustain of 0.5 and
// 0.2 s release, for a note held from 0.5 s to 1.5 s. Both inputs have a peak of 0.5.
TEST(PlugHostRun, EnvelopeShapesTheInputAudio) {
    constexpr int kRate = 44100;
    const std::vector<std::string> settings = {"--param", "4=0",   "--param", "0=0.1",
                                               "--param", "1=0.1", "--param", "3=0.2"};
    const struct {
        const char* name;
        bool fromFile;
    } sources[] = {{"constant WAV", true}, {"tone", false}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        TempDir dir;
        writeMidi(dir / "in.mid", {480, {}, {{1.0, {0x90, 60, 127}}, {3.0, {0x80, 60, 0}}}});
        std::vector<std::string> arguments = {
            "run", pluginPath("sorvane"), "--midi", dir / "in.mid", "--audio-out", dir / "out.wav"};
        if (source.fromFile) {
            writeWav(dir / "in.wav", {kRate, std::vector<std::vector<float>>(
                                                 2, std::vector<float>(kRate * 5 / 2, 0.5f))});
            arguments.insert(arguments.end(), {"--audio", dir / "in.wav"});
        } else {
            arguments.insert(arguments.end(), {"--tone", "220"});
        }
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        const Outcome run = runPlugHost(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const Audio output = readWav(dir / "out.wav");
        ASSERT_EQ(output.rate, kRate);
        ASSERT_EQ(output.channels.size(), 2u);
        ASSERT_GT(output.channels[0].size(), std::size_t{kRate * 2});
        for (const std::vector<float>& channel : output.channels) {
            const auto at = [&](double time) { return peak(channel, kRate, time, time + 0.01); };
            // A note-on may act from the start of its block, never earlier.
            EXPECT_EQ(peak(channel, kRate, 0.0, 0.49), 0.0f);
            EXPECT_GT(at(0.52), 0.0f);
            EXPECT_LT(at(0.52), at(0.55));
            EXPECT_LT(at(0.55), at(0.58));
            for (double time = 0.75; time < 1.45; time += 0.05)
                EXPECT_NEAR(at(time), 0.25f, 0.01f) << time;
            EXPECT_GT(at(1.55), at(1.6));
            EXPECT_GT(at(1.6), at(1.65));
            EXPECT_GT(at(1.65), 0.0f);
            EXPECT_EQ(peak(channel, kRate, 1.75, 10.0), 0.0f);
        }
    }
}

struct ErrorCase {
    const char* name;
    // "{dir}/" at the start of an argument stands for the test's folder.
    std::vector<std::string> arguments;
};

void PrintTo(const ErrorCase& setting, std::ostream* out) {
    *out << setting.name;
}

class PlugHostErrors : public testing::TestWithParam<ErrorCase> {};

// A failing run says why in one line and leaves none of its output files behind.
TEST_P(PlugHostErrors, FailureExplainsItselfInOneLineAndWritesNothing) {
    TempDir dir;
    writeMidi(dir / "good.mid", {480, {}, {{0.0, {0x90, 60, 100}}, {1.0, {0x80, 60, 0}}}});
    writeText(dir / "text.so", "not a plug-in\n");
    writeText(dir / "garbage.mid", "MThx\x01\x02 these bytes are no MIDI file");
    writeText(dir / "garbage.wav", "RIFX\x05 these bytes are no WAV file");
    const std::vector<std::string> inputs = dir.names();

    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument.rfind("{dir}/", 0) == 0 ? dir / argument.substr(6) : argument);
    const Outcome run = runPlugHost(arguments);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("plughost: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(dir.names(), inputs);
}

std::vector<std::string> runWith(const std::string& plugin, const std::string& midi,
                                 std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"run",   plugin,          "--midi",      midi,
                                          "--out", "{dir}/OUT.mid", "--audio-out", "{dir}/OUT.wav"};
    // Given after the defaults, so a case can replace an output.
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

const std::string kGood = "{dir}/good.mid";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlugHostErrors,
    testing::Values(
        ErrorCase{"NotAPlugIn", runWith("{dir}/text.so", kGood)},
        ErrorCase{"EntryAnswersNone", runWith(NULL_ENTRY_PATH, kGood)},
        ErrorCase{"PlugInCrashesWhileProcessing", runWith(CRASHING_PATH, kGood)},
        ErrorCase{"MissingMidiFile", runWith(pluginPath("tavrune"), "{dir}/missing.mid")},
        ErrorCase{"MalformedMidiFile", runWith(pluginPath("tavrune"), "{dir}/garbage.mid")},
        ErrorCase{"MalformedWavFile",
                  runWith(pluginPath("sorvane"), kGood, {"--audio", "{dir}/garbage.wav"})},
        ErrorCase{"ParameterIndexOutOfRange",
                  runWith(pluginPath("tavrune"), kGood, {"--param", "1=0.5"})},
        ErrorCase{"ParameterOfAMissingPlugIn",
                  runWith(pluginPath("tavrune"), kGood, {"--param", "2:0=0.5"})},
        ErrorCase{"ValueAboveOne", runWith(pluginPath("tavrune"), kGood, {"--param", "0=1.5"})},
        ErrorCase{"ValueBelowZero", runWith(pluginPath("tavrune"), kGood, {"--param", "0=-0.1"})},
        // The MIDI file is written first and must go again when the audio cannot be written.
        ErrorCase{"AudioOutputFolderMissing",
                  runWith(pluginPath("tavrune"), kGood, {"--audio-out", "{dir}/none/OUT.wav"})},
        ErrorCase{"MidiOutputFolderMissing",
                  runWith(pluginPath("tavrune"), kGood, {"--out", "{dir}/none/OUT.mid"})}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A copy of the demo damaged the way downloads and other programs damage files.
struct DamageCase {
    const char* name;
    // The bytes of the damaged file, made from the demo's.
    std::string (*damage)(std::string demo);
    std::uint64_t offset;
    const char* what;
};

void PrintTo(const DamageCase& setting, std::ostream* out) {
    *out << setting.name;
}

std::string overwrite(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

class PlugHostDamagedFiles : public testing::TestWithParam<DamageCase> {};

// The demo: a 14-byte header (format 0, one track, 960 pulses per quarter note), its track's
// chunk at byte 14 (279 bytes), a tempo change at 22, a time signature at 29, a note-on at 37
// (delta 00, status 90 at 38, note 3C at 39), another at 41.
TEST_P(PlugHostDamagedFiles, RefusedWithTheFileAndOffsetAndNothingWritten) {
    const DamageCase& setting = GetParam();
    TempDir dir;
    writeText(dir / "damaged.mid", setting.damage(readText(DEMO_MIDI_PATH)));
    const Outcome run = runPlugHost({"run", pluginPath("tavrune"), "--midi", dir / "damaged.mid",
                                     "--out", dir / "out.mid", "--audio-out", dir / "out.wav"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "plughost: cannot read MIDI file " + dir / "damaged.mid" + ": at byte " +
                           std::to_string(setting.offset) + ", " + setting.what + "\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"damaged.mid"});
}

INSTANTIATE_TEST_SUITE_P(
    Demo, PlugHostDamagedFiles,
    testing::Values(
        DamageCase{"Empty", [](std::string) { return std::string(); }, 0,
                   "the file holds 0 bytes, too few for a MIDI file's header"},
        DamageCase{"NotAMidiFile", [](std::string demo) { return overwrite(demo, 0, "RIFX"); }, 0,
                   "not a MIDI file: it starts with 'RIFX', not 'MThd'"},
        DamageCase{"CutInsideTheHeader", [](std::string demo) { return demo.substr(0, 10); }, 4,
                   "the header chunk claims 6 bytes, but only 2 remain (file cut short?)"},
        DamageCase{"CutBeforeTheTrack", [](std::string demo) { return demo.substr(0, 18); }, 14,
                   "the header announces 1 track, but the file ends after 0 (file cut short?)"},
        DamageCase{"CutInsideTheTrack", [](std::string demo) { return demo.substr(0, 74); }, 14,
                   "track 1 claims 279 bytes, but only 52 remain (file cut short?)"},
        DamageCase{"TrackLengthTooLong",
                   [](std::string demo) { return overwrite(demo, 18, std::string("\x01", 1)); }, 14,
                   "track 1 claims 16777495 bytes, but only 279 remain (file cut short?)"},
        DamageCase{"TrackLengthShortInsideAnEvent",
                   [](std::string demo) { return overwrite(demo, 20, std::string("\x00\x15", 2)); },
                   43, "a note-on runs past the end of track 1 (at byte 43)"},
        DamageCase{"TrackLengthShortBetweenEvents",
                   [](std::string demo) { return overwrite(demo, 20, std::string("\x00\x13", 2)); },
                   41, "track 1 ends without an end-of-track event (damaged track length?)"},
        DamageCase{"ChunkInsertedWithABadLength",
                   [](std::string demo) {
                       return demo.insert(14, std::string("JUNK\x00\x00\x03\xE8", 8));
                   },
                   14, "chunk 'JUNK' claims 1000 bytes, but only 287 remain (file cut short?)"},
        DamageCase{"FormatTwo",
                   [](std::string demo) { return overwrite(demo, 9, std::string("\x02", 1)); }, 8,
                   "format 2 (a file of separate songs) is not supported; formats 0 and 1 are"},
        DamageCase{"NoPulsesPerQuarterNote",
                   [](std::string demo) { return overwrite(demo, 12, std::string("\x00\x00", 2)); },
                   12, "a resolution of 0 pulses per quarter note"},
        DamageCase{"SmpteRateUnknown", [](std::string demo) { return overwrite(demo, 12, "\xE5"); },
                   12, "SMPTE timing of 27 frames per second (24, 25, 29 or 30 expected)"},
        DamageCase{"DeltaTimeLongerThanFourBytes",
                   [](std::string demo) { return overwrite(demo, 37, "\xFF\xFF\xFF\xFF"); }, 37,
                   "a delta time longer than 4 bytes"},
        DamageCase{"StatusByteOfNoFileEvent",
                   [](std::string demo) { return overwrite(demo, 38, "\xF8"); }, 38,
                   "status byte 0xF8 cannot start an event in a MIDI file"},
        DamageCase{"DataByteWithoutStatus",
                   [](std::string demo) { return overwrite(demo, 38, "\x3C"); }, 38,
                   "data byte 0x3C where an event's status byte belongs"},
        DamageCase{"DataByteOutOfRange",
                   [](std::string demo) { return overwrite(demo, 39, "\xBC"); }, 39,
                   "a note-on holds the byte 0xBC where a value from 0 to 127 belongs"},
        DamageCase{"MetaEventPastTheTrack",
                   [](std::string demo) { return overwrite(demo, 24, "\x01\x8F"); }, 27,
                   "a meta event of 1927 bytes runs past the end of track 1 (274 bytes remain)"},
        DamageCase{"TempoOfTheWrongLength",
                   [](std::string demo) { return overwrite(demo, 25, "\x02"); }, 22,
                   "a tempo change of 2 bytes (3 expected)"},
        DamageCase{"TempoOfZero",
                   [](std::string demo) { return overwrite(demo, 26, std::string(3, '\0')); }, 26,
                   "a tempo of 0 microseconds per quarter note"},
        // The slowest tempo, and the time signature turned into a text event 2^28 pulses on.
        DamageCase{"EventBeyondAWeek",
                   [](std::string demo) {
                       return overwrite(overwrite(demo, 26, "\xFF\xFF\xFF"), 29,
                                        "\xFF\xFF\xFF\x7F\xFF\x01\x01\x41");
                   },
                   37,
                   "an event lies 1303 hours into the song; plughost plays songs of up to a week "
                   "(a damaged delta time?)"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// plughost started in the background with its standard error on errorFd.
pid_t startPlugHost(const std::vector<std::string>& arguments, int errorFd) {
    std::vector<std::string> words = {PLUGHOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errorFd, STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until plughost has written this much of the audio it renders into its temporary file.
bool renderUnderway(const TempDir& dir, pid_t pid, std::uintmax_t bytes) {
    const std::string partial = dir / ("out.wav.partial-" + std::to_string(pid));
    for (int wait = 0; wait < 600; ++wait) {
        std::error_code error;
        if (fs::file_size(partial, error) >= bytes && !error) return true;
        usleep(100000);
    }
    return false;
}

// Ten hours: a note at the start and its end at the last beat.
void writeLongSong(const std::string& path) {
    writeMidi(path, {480, {}, {{0.0, {0x90, 60, 100}}, {72000.0, {0x80, 60, 0}}}});
}

std::vector<std::string> longRender(const TempDir& dir, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {
        "run",   pluginPath("tavrune"), "--midi",      dir / "long.mid", "--tone", "220",
        "--out", dir / "out.mid",       "--audio-out", dir / "out.wav"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Ctrl+C stops the render after a block: the output files hold what was rendered up to there,
// complete (the WAV file's header, the MIDI track's end), and plughost says so in one line.
TEST(PlugHostInterrupt, CtrlCLeavesPlayableFilesOfWhatWasRendered) {
    TempDir dir;
    writeLongSong(dir / "long.mid");
    const int errorFd = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(errorFd, 0);
    const pid_t pid = startPlugHost(longRender(dir), errorFd);
    close(errorFd);
    ASSERT_GT(pid, 0);
    const bool underway = renderUnderway(dir, pid, 1 << 20);
    kill(pid, SIGINT);
    EXPECT_EQ(exitCodeOf(pid), 130);
    ASSERT_TRUE(underway);

    const std::string err = readText(dir / "err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(std::regex_match(err, std::regex("plughost: stopped by Ctrl\\+C at [0-9:]+ of "
                                                 "10:00:0[0-9]; .*out.mid and .*out.wav hold "
                                                 "what was rendered up to there\n")))
        << err;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"err", "long.mid", "out.mid", "out.wav"}));
    const Audio audio = readWav(dir / "out.wav");
    ASSERT_EQ(audio.channels.size(), 2u);
    EXPECT_GT(audio.channels[0].size(), 0u);
    EXPECT_LT(audio.channels[0].size(), std::size_t{44100} * 36000);
    EXPECT_GT(peak(audio.channels[0], 44100, 0.0, 0.1), 0.4f);
    const std::vector<Message> midi = readMidi(dir / "out.mid");
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(midi[0].bytes, (std::vector<int>{0x90, 60, 100}));
}

class PlugHostProgress : public testing::TestWithParam<bool> {};

// On a terminal a long render shows one line, updated in place, until Ctrl+C ends it; --quiet
// shows none. (Into a file, as in the test above, nothing but the last word goes.)
TEST_P(PlugHostProgress, OneLineOnATerminalUnlessQuiet) {
    const bool quiet = GetParam();
    TempDir dir;
    writeLongSong(dir / "long.mid");
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    const pid_t pid = startPlugHost(
        longRender(dir, quiet ? std::vector<std::string>{"--quiet"} : std::vector<std::string>{}),
        screen);
    close(screen);
    // Reads what plughost shows until it closes the terminal or the wait runs out.
    std::string shown;
    const auto watch = [&](const std::function<bool()>& enough) {
        for (int wait = 0; wait < 600 && !enough(); ++wait) {
            pollfd ready{terminal, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char bytes[512];
            const ssize_t count = read(terminal, bytes, sizeof bytes);
            if (count <= 0) return;
            shown.append(bytes, static_cast<std::size_t>(count));
        }
    };
    const auto updates = [&] { return std::count(shown.begin(), shown.end(), '\r') >= 2; };
    if (quiet) {
        // Long enough for a line to have shown.
        ASSERT_TRUE(renderUnderway(dir, pid, 1 << 20));
        sleep(2);
    } else {
        watch(updates);
    }
    kill(pid, SIGINT);
    watch([] { return false; });
    close(terminal);
    EXPECT_EQ(exitCodeOf(pid), 130);

    const std::regex line("\rrendering +[0-9]+%  [0-9:]+ of 10:00:0[0-9]  [0-9]+x real time *");
    const std::regex stopped("\r?\nplughost: stopped by Ctrl\\+C at [^\r\n]*\r?\n");
    if (quiet) {
        EXPECT_TRUE(
            std::regex_match(shown, std::regex("plughost: stopped by Ctrl\\+C at [^\r\n]*\r?\n")))
            << shown;
    } else {
        // Every update starts at the line's start; the last word starts on a line of its own.
        EXPECT_TRUE(updates()) << shown;
        std::smatch match;
        EXPECT_TRUE(std::regex_search(shown, match, stopped)) << shown;
        const std::string progress = shown.substr(0, static_cast<std::size_t>(match.position(0)));
        std::istringstream lines(progress);
        std::string update;
        std::getline(lines, update, '\r');
        EXPECT_EQ(update, "") << progress;
        while (std::getline(lines, update, '\r')) {
            EXPECT_TRUE(std::regex_match("\r" + update, line)) << update;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlugHostProgress, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Quiet" : "Shown");
                         });

// Plug-ins installed on this machine by others, in the folders Linux hosts search.
std::vector<std::string> installedPlugins() {
    std::vector<fs::path> folders = {"/usr/lib/vst", "/usr/local/lib/vst"};
    if (const char* home = std::getenv("HOME")) folders.push_back(fs::path(home) / ".vst");
    std::vector<std::string> found;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".so") found.push_back(it->path().string());
    }
    return found;
}

TEST(PlugHostInfo, ReportsTheIdentityOfAThirdPartyPlugIn) {
    const std::vector<std::string> plugins = installedPlugins();
    if (plugins.empty()) GTEST_SKIP() << "no third-party plug-in installed";
    const std::regex uniqueId(R"(\n  unique id +'.{4}' \(-?[0-9]+, 0x[0-9A-F]{8}\)\n)");
    // What a third-party plug-in leaks is not ours to report in a sanitizer build.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    const std::string kept = leakOptions != nullptr ? leakOptions : "";
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    for (const std::string& plugin : plugins) {
        const Outcome run = runPlugHost({"info", plugin});
        EXPECT_EQ(run.exitCode, 0) << plugin << ": " << run.err;
        EXPECT_TRUE(std::regex_search(run.out, uniqueId)) << run.out;
    }
    if (leakOptions != nullptr)
        setenv("LSAN_OPTIONS", kept.c_str(), 1);
    else
        unsetenv("LSAN_OPTIONS");
}

TEST(PlugHostInfo, JsonListsEveryPlugInWithItsParameters) {
    const Outcome run =
        runPlugHost({"info", "--json", pluginPath("tavrune"), pluginPath("pellix")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* expected : {"\"uniqueId\": \"Qz07\"", "\"title\": \"Semitone\"",
                                 "\"uniqueId\": \"Qz10\"", "\"title\": \"CC in\""})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
}

} // namespace
