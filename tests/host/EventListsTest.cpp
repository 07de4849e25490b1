#include "host/EventLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace quorvel::testing {
namespace {

// A record with a distinct value in every byte, so that a builder that takes a byte from the
// wrong place, or leaves one behind, shows.
MidiEventRecord everyByteSet() {
    MidiEventRecord event;
    auto* bytes = reinterpret_cast<unsigned char*>(&event);
    for (std::size_t i = 0; i < sizeof event; ++i)
        bytes[i] = static_cast<unsigned char>(0xA0 + i);
    return event;
}

std::array<unsigned char, sizeof(MidiEventRecord)> bytesOf(const MidiEventRecord& event) {
    std::array<unsigned char, sizeof(MidiEventRecord)> bytes;
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

MidiEventRecord fresh(std::int32_t deltaFrames, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2, std::uint8_t data3, std::int8_t detune = 0) {
    MidiEventRecord event;
    std::memset(&event, 0, sizeof event);
    event.type = 1;
    event.byteSize = 24;
    event.deltaFrames = deltaFrames;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    event.data3 = data3;
    event.detune = detune;
    return event;
}

TEST(EventListsTest, BuiltEventsCarryExactlyTheirFields) {
    const MidiEventRecord in = everyByteSet();
    MidiEventRecord movedChannel = in;
    movedChannel.status = 0x93;
    MidiEventRecord movedNote = in;
    movedNote.data1 = 127;
    const struct {
        const char* name;
        MidiEventRecord built;
        MidiEventRecord expected;
    } cases[] = {
        {"fresh", freshMidiEvent(-7, 0x91, 60, 100, 5), fresh(-7, 0x91, 60, 100, 5)},
        {"from a message with detune", freshMidiEventFromMessage(9, 0x00403C90u, -20),
         fresh(9, 0x90, 60, 64, 0, -20)},
        {"first data byte replaced", freshMidiEventWithData1(in, 0),
         fresh(in.deltaFrames, in.status, 0, in.data2, in.data3)},
        {"second data byte replaced", freshMidiEventWithData2(in, 127),
         fresh(in.deltaFrames, in.status, in.data1, 127, in.data3)},
        {"copy on another channel", copiedMidiEventWithStatus(in, 0x93), movedChannel},
        {"copy on another key", copiedMidiEventWithData1(in, 127), movedNote},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesOf(c.built), bytesOf(c.expected)) << c.name;
    EXPECT_EQ(messageWord(in), messageWord(in.status, in.data1, in.data2, in.data3));
}

} // namespace
} // namespace quorvel::testing
