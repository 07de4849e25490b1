// The held-notes table: a note-on's note is kept per incoming note and channel until its
// note-off, and a panic forgets only its own channel.
#include "host/HeldNotes.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

MidiEventRecord event(std::uint8_t status, std::uint8_t note) {
    return freshMidiEvent(0, status, note, 64);
}

TEST(HeldNotesTest, EachNoteAndChannelIsHeldApartUntilItsNoteOff) {
    HeldNotes held;
    // The top note on the last channel, and the same note on channel 0.
    held.start(event(0x9F, 127), 3);
    EXPECT_TRUE(held.sounding(event(0x9F, 127)));
    EXPECT_FALSE(held.sounding(event(0x90, 127)));
    held.start(event(0x90, 127), 120);
    EXPECT_EQ(held.end(event(0x8F, 127)), 3);
    EXPECT_EQ(held.end(event(0x8F, 127)), HeldNotes::kNotHeld);
    // A note-on of velocity 0 ends a note as well; the data byte is read as a 7-bit note.
    EXPECT_EQ(held.end(freshMidiEvent(0, 0x90, 0xFF, 0)), 120);
}

TEST(HeldNotesTest, APanicForgetsOnlyItsOwnChannel) {
    HeldNotes held;
    held.start(event(0x91, 60), 62);
    held.start(event(0x92, 60), 64);
    held.forgetOnPanic(freshMidiEvent(0, 0xB1, 64, 0)); // sustain pedal: no panic
    EXPECT_TRUE(held.sounding(event(0x91, 60)));
    for (const std::uint8_t controller : {123, 120}) {
        held.start(event(0x91, 60), 62);
        held.forgetOnPanic(freshMidiEvent(0, 0xB1, controller, 0));
        EXPECT_EQ(held.end(event(0x81, 60)), HeldNotes::kNotHeld) << int{controller};
    }
    EXPECT_EQ(held.end(event(0x82, 60)), 64);
}

} // namespace
} // namespace quorvel
