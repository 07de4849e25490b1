// What a careless or hostile host hands an LV2 instance: missing ports, broken atom sequences,
// atoms that are not MIDI, MIDI events of the wrong length, out-of-range and NaN controls, an
// output with little room. The instance reads what it can, skips the rest, keeps its notes,
// and under the sanitizers never reads or writes outside what it was given.
#include "lv2/AllDescriptions.h"
#include "tests/lv2/LilvHost.h"
#include "tests/lv2/RandomMidi.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace quorvel::lv2test {

namespace {

constexpr std::uint32_t kFrames = 64;

// An atom event of any type and declared size, with the bytes given (padded to 8).
void appendEvent(std::vector<std::uint8_t>& body, std::int64_t frame, std::uint32_t type,
                 std::uint32_t declaredSize, const std::vector<std::uint8_t>& bytes) {
    LV2_Atom_Event head{};
    head.time.frames = frame;
    head.body.size = declaredSize;
    head.body.type = type;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&head);
    body.insert(body.end(), raw, raw + sizeof head);
    body.insert(body.end(), bytes.begin(), bytes.end());
    body.resize((body.size() + 7) & ~std::size_t{7}, 0);
}

std::uint32_t midiType() {
    return LilvHost::shared().map(LV2_MIDI__MidiEvent);
}
std::uint32_t sequenceType() {
    return LilvHost::shared().map(LV2_ATOM__Sequence);
}

void appendMidi(std::vector<std::uint8_t>& body, std::int64_t frame,
                const std::vector<std::uint8_t>& bytes) {
    appendEvent(body, frame, midiType(), static_cast<std::uint32_t>(bytes.size()), bytes);
}

class Tavrune : public ::testing::Test {
protected:
    void SetUp() override {
        const LilvPlugin* plugin = LilvHost::shared().plugin("urn:quorvel:tavrune");
        ASSERT_NE(plugin, nullptr);
        instance = std::make_unique<LilvInstanceRun>(plugin, 48000.0);
        ASSERT_TRUE(instance->ready());
        ASSERT_TRUE(instance->setControl("semitones", 12.0f));
    }
    std::unique_ptr<LilvInstanceRun> instance;
};

const std::vector<std::uint8_t> kNoteOn = {0x90, 60, 100};
const std::vector<std::uint8_t> kNoteOff = {0x80, 60, 0};
const std::vector<std::uint8_t> kShiftedOn = {0x90, 72, 100};
const std::vector<std::uint8_t> kShiftedOff = {0x80, 72, 0};

// Each malformed sequence holds a note-on that can be read before what cannot.
struct Malformed {
    const char* what;
    std::vector<std::uint8_t> body;
    std::optional<std::uint32_t> declaredSize;
};

std::vector<Malformed> malformedSequences() {
    std::vector<Malformed> cases;
    auto withNote = [] {
        std::vector<std::uint8_t> body;
        appendMidi(body, 0, kNoteOn);
        return body;
    };
    {
        auto body = withNote();
        appendMidi(body, 1, {0x90, 61, 100});
        cases.push_back({"the sequence ends inside its second event", body, 16 + 4});
    }
    {
        auto body = withNote();
        appendMidi(body, 1, {0x90, 61, 100});
        cases.push_back({"the sequence ends inside the second event's header", body, 16 + 8});
    }
    {
        auto body = withNote();
        appendEvent(body, 1, midiType(), 1000, {0x90, 61, 100});
        cases.push_back({"an event larger than the sequence", body, std::nullopt});
    }
    {
        auto body = withNote();
        appendEvent(body, 1, midiType(), 0xFFFFFFF9u, {0x90, 61, 100});
        cases.push_back({"an event size that overflows when padded", body, std::nullopt});
    }
    {
        auto body = withNote();
        appendEvent(body, 1, LilvHost::shared().map(LV2_ATOM__Float), 4, {0, 0, 0x80, 0x3F});
        appendMidi(body, 2, {});
        appendMidi(body, 3, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
        appendMidi(body, 4, {0x3C, 0x64});
        cases.push_back(
            {"a float, empty MIDI, a long message, a lone data byte", body, std::nullopt});
    }
    return cases;
}

TEST_F(Tavrune, ReadsWhatItCanOfMalformedSequences) {
    for (const Malformed& sequence : malformedSequences()) {
        SCOPED_TRACE(sequence.what);
        const auto out =
            instance->runRaw(kFrames, sequenceType(), sequence.body, sequence.declaredSize);
        ASSERT_EQ(out, (std::vector<AtomMidi>{{0, kShiftedOn}}));
        // The note it started is still tracked: its note-off comes out shifted.
        EXPECT_EQ(instance->run(kFrames, {{0, kNoteOff}}),
                  (std::vector<AtomMidi>{{0, kShiftedOff}}));
    }
}

TEST_F(Tavrune, EmptyShortAndForeignSequencesGiveNothing) {
    std::vector<std::uint8_t> body;
    appendMidi(body, 0, kNoteOn);
    EXPECT_TRUE(instance->runRaw(kFrames, sequenceType(), {}).empty());
    EXPECT_TRUE(instance->runRaw(kFrames, sequenceType(), {}, 0).empty());
    EXPECT_TRUE(instance->runRaw(kFrames, LilvHost::shared().map(LV2_ATOM__Chunk), body).empty());
    EXPECT_TRUE(instance->run(0, {{0, kNoteOn}}).empty()) << "a block of no frames";
}

TEST_F(Tavrune, EventsOutOfOrderOrPastTheBlockKeepTheirOrderWithinIt) {
    const auto out = instance->run(
        kFrames, {{10, kNoteOn}, {5, {0x90, 62, 90}}, {-3, {0x90, 64, 80}}, {999, kNoteOff}});
    EXPECT_EQ(out, (std::vector<AtomMidi>{{10, kShiftedOn},
                                          {10, {0x90, 74, 90}},
                                          {10, {0x90, 76, 80}},
                                          {kFrames - 1, kShiftedOff}}));
}

TEST_F(Tavrune, ControlsOutsideTheRangeAreLimitedAndNaNChangesNothing) {
    struct Case {
        float control;
        std::uint8_t expectedNote;
    };
    const Case cases[] = {{1000.0f, 127},
                          {-1000.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 127},
                          {3.4f, 63},
                          {std::numeric_limits<float>::quiet_NaN(), 63}};
    for (const Case& c : cases) {
        instance->setControl("semitones", c.control);
        const auto out = instance->run(kFrames, {{0, kNoteOn}, {1, kNoteOff}});
        ASSERT_EQ(out.size(), 2u) << c.control;
        EXPECT_EQ(out[0].bytes[1], c.expectedNote) << c.control;
        EXPECT_EQ(out[1].bytes[1], c.expectedNote) << c.control;
    }
}

TEST_F(Tavrune, AFullOutputHoldsWholeEventsOnly) {
    // The sequence header and one event of 8 + 8 + 8 bytes, and 7 bytes short of a second.
    instance->offerOutput(sizeof(LV2_Atom_Sequence) + 24 + 17);
    const auto out = instance->run(kFrames, {{0, kNoteOn}, {1, {0x90, 61, 100}}});
    EXPECT_EQ(out, (std::vector<AtomMidi>{{0, kShiftedOn}}));
    instance->offerOutput(8);
    EXPECT_TRUE(instance->run(kFrames, {{0, kNoteOff}}).empty());
}

// A host may leave any port unconnected; the instance then runs without it.
TEST(Lv2UnconnectedPortTest, EveryPluginRunsWithoutEachPort) {
    for (const lv2::PluginDescription* description : lv2::allDescriptions()) {
        const LilvPlugin* plugin =
            LilvHost::shared().plugin(std::string(lv2::kUriPrefix) + description->name);
        ASSERT_NE(plugin, nullptr);
        for (std::uint32_t port = 0; port < lv2::portLayout(*description).portCount; ++port) {
            LilvInstanceRun instance(plugin, 44100.0);
            ASSERT_TRUE(instance.ready());
            instance.disconnect(port);
            instance.run(kFrames, {{0, kNoteOn}, {1, {0xB0, 16, 5}}, {2, kNoteOff}});
        }
    }
}

// Random corruption of random MIDI sequences, for every plug-in: sizes, types, times and bytes
// changed at random. Nothing to compare: the sanitizers watch every read and write.
TEST(Lv2AtomFuzzTest, CorruptedSequencesAreReadSafely) {
    std::mt19937 engine(20261213);
    RandomMidi random(7);
    auto below = [&engine](std::uint32_t limit) {
        return std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(engine);
    };
    for (const lv2::PluginDescription* description : lv2::allDescriptions()) {
        const LilvPlugin* plugin =
            LilvHost::shared().plugin(std::string(lv2::kUriPrefix) + description->name);
        ASSERT_NE(plugin, nullptr);
        LilvInstanceRun instance(plugin, 44100.0);
        ASSERT_TRUE(instance.ready());
        for (int round = 0; round < 500; ++round) {
            std::vector<std::uint8_t> body;
            for (const AtomMidi& event : random.block(kFrames))
                appendMidi(body, event.frame, event.bytes);
            for (std::uint32_t flips = below(6); flips > 0 && !body.empty(); --flips)
                body[below(static_cast<std::uint32_t>(body.size()))] =
                    static_cast<std::uint8_t>(below(256));
            std::optional<std::uint32_t> declared;
            if (below(4) == 0) declared = below(static_cast<std::uint32_t>(body.size()) + 1);
            instance.offerOutput(below(3) == 0 ? 16 + below(200) : 1 << 16);
            const auto out = instance.runRaw(kFrames, sequenceType(), body, declared);
            for (const AtomMidi& event : out) {
                ASSERT_GE(event.frame, 0);
                ASSERT_LT(event.frame, static_cast<std::int64_t>(kFrames));
                ASSERT_GE(event.bytes.size(), 1u);
                ASSERT_LE(event.bytes.size(), 3u);
            }
        }
    }
}

} // namespace

} // namespace quorvel::lv2test
