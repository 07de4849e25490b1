// Reading event lists the host hands in, and building MIDI events to send back.
#pragma once

#include "host/Abi.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kPolyPressure = 0xA0;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr std::uint8_t kAllSoundOff = 120;
inline constexpr std::uint8_t kAllNotesOff = 123;
inline constexpr int kNoteCount = 128;
inline constexpr int kChannelCount = 16;

constexpr std::uint8_t messageKind(const MidiEventRecord& event) {
    return event.status & 0xF0;
}
constexpr int messageChannel(const MidiEventRecord& event) {
    return event.status & 0x0F;
}
// Velocity as a signed byte: 128 to 255 never count as a velocity above 0.
constexpr int signedVelocity(const MidiEventRecord& event) {
    return static_cast<std::int8_t>(event.data2);
}
constexpr bool isNoteOn(const MidiEventRecord& event) {
    return messageKind(event) == kNoteOn && signedVelocity(event) > 0;
}
constexpr bool isNoteOff(const MidiEventRecord& event) {
    return messageKind(event) == kNoteOff || (messageKind(event) == kNoteOn && event.data2 == 0);
}
// A 7-bit data byte as a fraction of 127, in double precision as the range filters compare it.
constexpr double normalisedDataByte(std::uint8_t value) {
    return value * (1.0 / 127.0);
}

// All Notes Off or All Sound Off: hosts send these instead of note-offs when they stop.
constexpr bool isPanicController(const MidiEventRecord& event) {
    return messageKind(event) == kControlChange &&
           (event.data1 == kAllNotesOff || event.data1 == kAllSoundOff);
}

// A host list may hold any number of references after its head, so they are reached through
// the head's address rather than a fixed-size array.
inline const Event* eventAt(const EventList& list, std::int32_t index) {
    const auto* first = reinterpret_cast<Event* const*>(
        reinterpret_cast<const unsigned char*>(&list) + offsetof(EventList, events));
    return first[index];
}

// Calls handle for every MIDI event of the list in order; null references, other event kinds
// and a negative count are skipped. Each record is read where the host put it: it stays valid
// and unchanged for the whole call, and reading a field of a fresh copy would wait for the
// copy's stores on every event.
template <class Handler> void forEachMidiEvent(const EventList& list, Handler&& handle) {
    const std::int32_t count = list.count;
    for (std::int32_t i = 0; i < count; ++i) {
        const Event* event = eventAt(list, i);
        if (event == nullptr || event->type != kMidiEventType) continue;
        handle(*reinterpret_cast<const MidiEventRecord*>(event));
    }
}

// The status and three data bytes of an event as one word, as they lie in memory (status
// first).
constexpr std::uint32_t messageWord(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                    std::uint8_t data3) {
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8 |
           static_cast<std::uint32_t>(data2) << 16 | static_cast<std::uint32_t>(data3) << 24;
}
inline std::uint32_t messageWord(const MidiEventRecord& event) {
    std::uint32_t message;
    std::memcpy(&message, &event.status, sizeof message);
    return message;
}

// Every event built below is written as two 16-byte halves, one store each. A host copies each
// event it keeps, commonly 16 bytes at a time; a copy that spans several narrower stores made
// just before waits for them to reach the cache, over ten cycles per event, while a copy that
// lies within one store is served from it at once.
namespace detail {

#if defined(__SSE2__)
inline MidiEventRecord eventFromHalves(__m128i low, __m128i high) {
    MidiEventRecord event;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&event), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&event) + 1, high);
    return event;
}
#endif

// A copy of a whole event with its status and first data byte given as one word, status first.
inline MidiEventRecord copiedMidiEvent(const MidiEventRecord& from, std::uint16_t statusAndData1) {
#if defined(__SSE2__)
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&from) + 1);
    // Status and data1 are the fifth 16-bit word of the second half.
    return eventFromHalves(low, _mm_insert_epi16(high, statusAndData1, 4));
#else
    MidiEventRecord event = from;
    std::memcpy(&event.status, &statusAndData1, sizeof statusAndData1);
    return event;
#endif
}

inline std::uint16_t statusAndData1(const MidiEventRecord& event) {
    std::uint16_t word;
    std::memcpy(&word, &event.status, sizeof word);
    return word;
}

} // namespace detail

// An event built from scratch with a time, a message word and a detune; every other field is 0.
inline MidiEventRecord freshMidiEventFromMessage(std::int32_t deltaFrames, std::uint32_t message,
                                                 std::int8_t detune = 0) {
#if defined(__SSE2__)
    const auto detuneWord = static_cast<std::int32_t>(static_cast<std::uint8_t>(detune));
    return detail::eventFromHalves(
        _mm_set_epi32(0, deltaFrames, kMidiEventByteSize, kMidiEventType),
        _mm_set_epi32(detuneWord, static_cast<std::int32_t>(message), 0, 0));
#else
    MidiEventRecord event{};
    event.type = kMidiEventType;
    event.byteSize = kMidiEventByteSize;
    event.deltaFrames = deltaFrames;
    std::memcpy(&event.status, &message, sizeof message);
    event.detune = detune;
    return event;
#endif
}

// An event built from scratch: every field the caller does not set is 0.
inline MidiEventRecord freshMidiEvent(std::int32_t deltaFrames, std::uint8_t status,
                                      std::uint8_t data1, std::uint8_t data2,
                                      std::uint8_t data3 = 0) {
    return freshMidiEventFromMessage(deltaFrames, messageWord(status, data1, data2, data3));
}

// An event built from scratch with the time and message of another, its first data byte
// replaced (a note sent on another key) or its second (a note sent with another velocity).
inline MidiEventRecord freshMidiEventWithData1(const MidiEventRecord& from, std::uint8_t data1) {
    return freshMidiEventFromMessage(from.deltaFrames, (messageWord(from) & 0xFFFF00FFu) |
                                                           static_cast<std::uint32_t>(data1) << 8);
}
inline MidiEventRecord freshMidiEventWithData2(const MidiEventRecord& from, std::uint8_t data2) {
    return freshMidiEventFromMessage(from.deltaFrames, (messageWord(from) & 0xFF00FFFFu) |
                                                           static_cast<std::uint32_t>(data2) << 16);
}

// A copy of a whole event with its status replaced (a message moved to another channel) or its
// first data byte (a note moved to another key); everything else is passed through.
inline MidiEventRecord copiedMidiEventWithStatus(const MidiEventRecord& from, std::uint8_t status) {
    return detail::copiedMidiEvent(
        from, static_cast<std::uint16_t>((detail::statusAndData1(from) & 0xFF00u) | status));
}
inline MidiEventRecord copiedMidiEventWithData1(const MidiEventRecord& from, std::uint8_t data1) {
    return detail::copiedMidiEvent(
        from, static_cast<std::uint16_t>((detail::statusAndData1(from) & 0x00FFu) |
                                         static_cast<std::uint32_t>(data1) << 8));
}

} // namespace quorvel
