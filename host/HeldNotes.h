// The notes a MIDI plug-in has sent a note-on for and not yet released, by incoming note and
// channel, with the note each one went out as, so that its note-off follows it there whatever
// the settings have done since. Processing thread only.
#pragma once

#include "host/EventLists.h"

#include <array>
#include <cstdint>

namespace quorvel {

struct HeldNote {
    bool sounding = false;
    std::uint8_t sentNote = 0;
};

class HeldNotes {
public:
    // What end answers for a note-off of no sounding note.
    static constexpr int kNotHeld = -1;

    // Whether the note of a note-on already sounds on its channel (a repeat).
    bool sounding(const MidiEventRecord& noteOn) const { return at(noteOn).sounding; }
    // Records that a note-on went out as the note sent.
    void start(const MidiEventRecord& noteOn, std::uint8_t sent) { at(noteOn) = {true, sent}; }
    // Ends the note a note-off releases and answers the note its note-on went out as, or
    // kNotHeld when none sounds.
    int end(const MidiEventRecord& noteOff) {
        HeldNote& held = at(noteOff);
        if (!held.sounding) return kNotHeld;
        held.sounding = false;
        return held.sentNote;
    }
    // After a stop hosts send All Notes Off or All Sound Off instead of note-offs: a panic
    // forgets what sounded on its channel, so the next note-on of those notes is not taken
    // for a repeat. Any other event changes nothing.
    void forgetOnPanic(const MidiEventRecord& event) {
        if (!isPanicController(event)) return;
        for (auto& channels : notes)
            channels[static_cast<std::size_t>(messageChannel(event))].sounding = false;
    }

private:
    HeldNote& at(const MidiEventRecord& event) {
        return notes[event.data1 & 0x7F][static_cast<std::size_t>(messageChannel(event))];
    }
    const HeldNote& at(const MidiEventRecord& event) const {
        return notes[event.data1 & 0x7F][static_cast<std::size_t>(messageChannel(event))];
    }

    std::array<std::array<HeldNote, kChannelCount>, kNoteCount> notes{};
};

} // namespace quorvel
