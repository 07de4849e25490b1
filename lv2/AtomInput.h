// Reading the MIDI events of an atom sequence a host hands in, trusting nothing in it beyond
// the sequence's own size: an event that does not fit ends the walk, and only MIDI events of
// one to three bytes are handed on.
#pragma once

#include <lv2/atom/atom.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvel::lv2 {

struct MidiBytes {
    std::int32_t frame; // within 0 to frames - 1, never before the previous event's
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

// Calls handle(MidiBytes) for each readable MIDI event of sequence in order. Events before
// the previous one's time are moved up to it, those past the block to its last frame.
template <class Handler>
void forEachMidiAtom(const LV2_Atom_Sequence* sequence, std::uint32_t sequenceType,
                     std::uint32_t midiType, std::uint32_t frames, Handler&& handle) {
    if (sequence == nullptr || frames == 0 || sequence->atom.type != sequenceType) return;
    const std::uint64_t size = sequence->atom.size;
    if (size < sizeof(LV2_Atom_Sequence_Body)) return;
    const auto* body = reinterpret_cast<const std::uint8_t*>(&sequence->body + 1);
    const std::uint64_t end = size - sizeof(LV2_Atom_Sequence_Body);
    const std::int64_t lastFrame = std::min<std::int64_t>(frames - 1, INT32_MAX);
    std::int64_t previous = 0;
    std::uint64_t offset = 0;
    while (offset < end && end - offset >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + offset);
        const std::uint64_t eventSize = event->body.size;
        if (eventSize > end - offset - sizeof(LV2_Atom_Event)) return;
        if (event->body.type == midiType && eventSize >= 1 && eventSize <= 3) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(event + 1);
            // A data byte where a status belongs is no message of its own.
            if (bytes[0] >= 0x80) {
                previous = std::clamp<std::int64_t>(event->time.frames, previous, lastFrame);
                handle(MidiBytes{static_cast<std::int32_t>(previous), bytes[0],
                                 eventSize > 1 ? bytes[1] : std::uint8_t{0},
                                 eventSize > 2 ? bytes[2] : std::uint8_t{0}});
            }
        }
        // A branch, not arithmetic on the size just read: the step over a MIDI event is then
        // known before its size arrives, and the walk runs ahead of its loads.
        if (eventSize <= sizeof(std::uint64_t)) [[likely]]
            offset += sizeof(LV2_Atom_Event) + sizeof(std::uint64_t);
        else
            offset += sizeof(LV2_Atom_Event) + ((eventSize + 7) & ~std::uint64_t{7});
    }
}

// The length of the message a status byte starts, for what the effect sends back; 0 for the
// bytes that cannot stand alone in three (system exclusive and its end).
constexpr std::uint32_t messageLength(std::uint8_t status) {
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return 0;
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

// messageLength of every status byte, for the send path, which looks one up per event.
inline constexpr std::array<std::uint8_t, 256> kMessageLengths = [] {
    std::array<std::uint8_t, 256> lengths{};
    for (std::size_t status = 0; status < lengths.size(); ++status)
        lengths[status] =
            static_cast<std::uint8_t>(messageLength(static_cast<std::uint8_t>(status)));
    return lengths;
}();

} // namespace quorvel::lv2
