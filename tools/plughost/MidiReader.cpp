#include "tools/plughost/MidiFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace quorvel::plughost {

namespace {

constexpr std::uint8_t kMetaStatus = 0xFF;
constexpr std::uint8_t kEndOfTrackMeta = 0x2F;
constexpr std::uint8_t kTempoMeta = 0x51;
constexpr std::uint8_t kTimeSignatureMeta = 0x58;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint64_t kHeaderBytes = 6;
constexpr int kLongestVariableLength = 4;
// Each track reads its chunk through a buffer of its own, so memory does not grow with the file.
constexpr std::uint64_t kTrackBufferBytes = 256;
// A week of music: later events come from a damaged delta time or tempo, and frame counts of
// the song must stay far from overflowing at any sample rate.
constexpr double kLongestSongSeconds = 7 * 24 * 3600.0;
constexpr std::int64_t kMostPulses = std::int64_t{1} << 60;
constexpr double kDropFrameRate = 30000.0 / 1001.0;

std::string hexByte(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

std::uint32_t bigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// A chunk's name as text when it is one, else its bytes in hex.
std::string chunkName(const std::uint8_t* id) {
    const bool printable =
        std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
    if (printable) return "'" + std::string(id, id + 4) + "'";
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i > 0 ? " " : "") + hexByte(id[i]);
    return text;
}

const char* messageName(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0x80:
        return "a note-off";
    case 0x90:
        return "a note-on";
    case 0xA0:
        return "a key pressure";
    case 0xB0:
        return "a control change";
    case 0xC0:
        return "a program change";
    case 0xD0:
        return "a channel pressure";
    default:
        return "a pitch bend";
    }
}

int dataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

} // namespace

bool MemorySource::read(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    if (offset > length || count > length - offset) return false;
    std::memcpy(into, data + offset, count);
    return true;
}

bool FileSource::open(const std::string& path, std::string& error) {
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = std::strerror(errno);
        file.reset();
        return false;
    }
    const long end = std::ftell(file.get());
    if (end < 0) {
        error = std::strerror(errno);
        file.reset();
        return false;
    }
    length = static_cast<std::uint64_t>(end);
    // Each track reads through a buffer of its own; a stdio buffer as well would be read again
    // after every seek between tracks.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return true;
}

bool FileSource::read(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    return file && offset <= length && count <= length - offset &&
           std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(into, 1, count, file.get()) == count;
}

// One track chunk, read forwards through its own small buffer.
struct MidiReader::Track {
    std::size_t number = 0; // counted from 1, as people count tracks
    std::uint64_t position = 0;
    std::uint64_t end = 0;
    std::vector<std::uint8_t> buffer;
    std::uint64_t bufferStart = 0;
    std::uint64_t bufferLength = 0;
    std::uint8_t runningStatus = 0;
    std::int64_t pulses = 0;
    bool ended = false;
    MidiItem head;
    std::uint64_t headOffset = 0;
};

MidiReader::MidiReader() = default;
MidiReader::~MidiReader() = default;

bool MidiReader::refuse(std::uint64_t offset, std::string what) {
    if (!problem) problem = MidiFault{offset, std::move(what)};
    return false;
}

bool MidiReader::open(ByteSource& bytes) {
    source = &bytes;
    tracks.clear();
    waiting.clear();
    problem.reset();
    if (!findTracks()) return false;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (advance(*tracks[i])) {
            waiting.emplace_back(tracks[i]->pulses, i);
        } else if (problem) {
            return false;
        }
    }
    std::make_heap(waiting.begin(), waiting.end(), std::greater<>());
    anchorPulses = 0;
    anchorSeconds = 0.0;
    // Until the first tempo change a song plays at 120 beats per minute.
    secondsPerPulse =
        time.smpte()
            ? 1.0 / ((time.framesPerSecond == 29 ? kDropFrameRate
                                                 : static_cast<double>(time.framesPerSecond)) *
                     time.ticksPerFrame)
            : 0.5 / time.ppqn;
    return true;
}

bool MidiReader::findTracks() {
    const std::uint64_t size = source->size();
    std::uint8_t chunk[kChunkHeaderBytes];
    if (size < kChunkHeaderBytes || !source->read(0, chunk, kChunkHeaderBytes))
        return refuse(0, "the file holds " + std::to_string(size) +
                             " bytes, too few for a MIDI file's header");
    if (std::memcmp(chunk, "MThd", 4) != 0) {
        if (std::memcmp(chunk, "RIFF", 4) == 0)
            return refuse(0, "a RIFF file (RMID?), not a Standard MIDI File");
        return refuse(0, "not a MIDI file: it starts with " + chunkName(chunk) + ", not 'MThd'");
    }
    const std::uint64_t headerLength = bigEndian(chunk + 4, 4);
    if (headerLength < kHeaderBytes)
        return refuse(4, "the header chunk holds " + std::to_string(headerLength) +
                             " bytes, fewer than the 6 of a MIDI header");
    if (headerLength > size - kChunkHeaderBytes)
        return refuse(4, "the header chunk claims " + std::to_string(headerLength) +
                             " bytes, but only " + std::to_string(size - kChunkHeaderBytes) +
                             " remain (file cut short?)");
    std::uint8_t header[kHeaderBytes];
    if (!source->read(kChunkHeaderBytes, header, kHeaderBytes))
        return refuse(kChunkHeaderBytes, "the file cannot be read");
    const std::uint32_t format = bigEndian(header, 2);
    const std::uint32_t trackCount = bigEndian(header + 2, 2);
    const std::uint32_t division = bigEndian(header + 4, 2);
    if (format > 2)
        return refuse(8,
                      "format " + std::to_string(format) + " is no MIDI file format (0, 1 or 2)");
    if (format == 2)
        return refuse(8,
                      "format 2 (a file of separate songs) is not supported; formats 0 and 1 are");
    if (trackCount == 0) return refuse(10, "the header announces no track");
    if ((division & 0x8000) != 0) {
        time.framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        time.ticksPerFrame = static_cast<int>(division & 0xFF);
        time.ppqn = 0;
        const int rate = time.framesPerSecond;
        if (rate != 24 && rate != 25 && rate != 29 && rate != 30)
            return refuse(12, "SMPTE timing of " + std::to_string(rate) +
                                  " frames per second (24, 25, 29 or 30 expected)");
        if (time.ticksPerFrame == 0) return refuse(13, "SMPTE timing of 0 ticks per frame");
    } else {
        time = MidiTiming{static_cast<int>(division), 0, 0};
        if (time.ppqn == 0) return refuse(12, "a resolution of 0 pulses per quarter note");
    }

    // Chunks of other kinds are skipped, as the format asks of readers; whatever follows the
    // announced tracks is not read.
    std::uint64_t offset = kChunkHeaderBytes + headerLength;
    while (tracks.size() < trackCount) {
        const std::uint64_t remaining = size - offset;
        if (remaining < kChunkHeaderBytes)
            return refuse(offset, "the header announces " + std::to_string(trackCount) +
                                      (trackCount == 1 ? " track" : " tracks") +
                                      ", but the file ends after " + std::to_string(tracks.size()) +
                                      " (file cut short?)");
        if (!source->read(offset, chunk, kChunkHeaderBytes))
            return refuse(offset, "the file cannot be read");
        const std::uint64_t length = bigEndian(chunk + 4, 4);
        const bool isTrack = std::memcmp(chunk, "MTrk", 4) == 0;
        const std::string name =
            isTrack ? "track " + std::to_string(tracks.size() + 1) : "chunk " + chunkName(chunk);
        if (length > remaining - kChunkHeaderBytes)
            return refuse(offset, name + " claims " + std::to_string(length) + " bytes, but only " +
                                      std::to_string(remaining - kChunkHeaderBytes) +
                                      " remain (file cut short?)");
        if (isTrack) {
            auto track = std::make_unique<Track>();
            track->number = tracks.size() + 1;
            track->position = offset + kChunkHeaderBytes;
            track->end = track->position + length;
            track->buffer.resize(std::min(length, kTrackBufferBytes));
            tracks.push_back(std::move(track));
        }
        offset += kChunkHeaderBytes + length;
    }
    return true;
}

bool MidiReader::advance(Track& track) {
    const auto pastEnd = [&](const std::string& what) {
        return refuse(track.position, what + " runs past the end of track " +
                                          std::to_string(track.number) + " (at byte " +
                                          std::to_string(track.end) + ")");
    };
    // Reads one byte of the track; false (with a fault) past its end.
    const auto take = [&](std::uint8_t& byte, const char* what) {
        if (track.position >= track.end) return pastEnd(what);
        if (track.position < track.bufferStart ||
            track.position >= track.bufferStart + track.bufferLength) {
            const std::uint64_t count =
                std::min<std::uint64_t>(track.buffer.size(), track.end - track.position);
            if (!source->read(track.position, track.buffer.data(), count))
                return refuse(track.position, "the file cannot be read");
            track.bufferStart = track.position;
            track.bufferLength = count;
        }
        byte = track.buffer[track.position - track.bufferStart];
        ++track.position;
        return true;
    };
    const auto variableLength = [&](std::uint32_t& value, const char* what) {
        const std::uint64_t start = track.position;
        value = 0;
        for (int i = 0; i < kLongestVariableLength; ++i) {
            std::uint8_t byte = 0;
            if (!take(byte, what)) return false;
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return refuse(start, std::string(what) + " longer than 4 bytes");
    };
    const auto skip = [&](std::uint32_t count, const std::string& what) {
        if (count > track.end - track.position)
            return refuse(track.position,
                          what + " of " + std::to_string(count) +
                              " bytes runs past the end of track " + std::to_string(track.number) +
                              " (" + std::to_string(track.end - track.position) + " bytes remain)");
        track.position += count;
        return true;
    };

    while (!track.ended) {
        // A track must close with an end-of-track event: without one, its length is damaged.
        if (track.position >= track.end)
            return refuse(track.end, "track " + std::to_string(track.number) +
                                         " ends without an end-of-track event (damaged track "
                                         "length?)");
        const std::uint64_t start = track.position;
        std::uint32_t delta = 0;
        if (!variableLength(delta, "a delta time")) return false;
        track.pulses += delta;
        if (track.pulses > kMostPulses)
            return refuse(start, "delta times add up past what plughost can count");
        std::uint8_t status = 0;
        const std::uint64_t statusOffset = track.position;
        if (!take(status, "an event")) return false;
        std::uint8_t data[2] = {};
        int read = 0;
        if (status < 0x80) {
            if (track.runningStatus == 0)
                return refuse(statusOffset, "data byte " + hexByte(status) +
                                                " where an event's status byte belongs");
            data[read++] = status;
            status = track.runningStatus;
        }
        if (status < 0xF0) {
            // Running status: a channel message's status holds for the data that follows,
            // also across system exclusive and meta events, as lenient writers expect.
            track.runningStatus = status;
            for (; read < dataBytes(status); ++read) {
                const std::uint64_t at = track.position;
                if (!take(data[read], messageName(status))) return false;
                if (data[read] >= 0x80)
                    return refuse(at, std::string(messageName(status)) + " holds the byte " +
                                          hexByte(data[read]) +
                                          " where a value from 0 to 127 belongs");
            }
            track.head = MidiItem{};
            track.head.pulses = track.pulses;
            track.head.length = 1 + read;
            track.head.bytes = {status, data[0], data[1]};
            track.headOffset = start;
            return true;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!variableLength(length, "a system-exclusive length") ||
                !skip(length, "a system-exclusive message"))
                return false;
            continue;
        }
        if (status != kMetaStatus)
            return refuse(statusOffset, "status byte " + hexByte(status) +
                                            " cannot start an event in a MIDI file");
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        if (!take(type, "a meta event") || !variableLength(length, "a meta event's length"))
            return false;
        const std::uint64_t dataOffset = track.position;
        if (type == kTempoMeta || type == kTimeSignatureMeta) {
            const std::uint32_t expected = type == kTempoMeta ? 3 : 4;
            const char* name = type == kTempoMeta ? "a tempo change" : "a time signature";
            if (length != expected)
                return refuse(start, std::string(name) + " of " + std::to_string(length) +
                                         " bytes (" + std::to_string(expected) + " expected)");
            MidiItem& mark = track.head;
            mark = MidiItem{};
            mark.pulses = track.pulses;
            mark.mark = true;
            mark.length = static_cast<int>(3 + length);
            mark.bytes[0] = kMetaStatus;
            mark.bytes[1] = type;
            mark.bytes[2] = static_cast<std::uint8_t>(length);
            for (std::uint32_t i = 0; i < length; ++i)
                if (!take(mark.bytes[3 + i], name)) return false;
            if (type == kTempoMeta && bigEndian(mark.bytes.data() + 3, 3) == 0)
                return refuse(dataOffset, "a tempo of 0 microseconds per quarter note");
            track.headOffset = start;
            return true;
        }
        if (!skip(length, "a meta event")) return false;
        // Whatever the chunk holds after its end-of-track event is not read.
        track.ended = type == kEndOfTrackMeta;
    }
    return false;
}

double MidiReader::secondsAt(std::int64_t pulses) const {
    return anchorSeconds + static_cast<double>(pulses - anchorPulses) * secondsPerPulse;
}

bool MidiReader::next(MidiItem& item) {
    if (problem || waiting.empty()) return false;
    std::pop_heap(waiting.begin(), waiting.end(), std::greater<>());
    Track& track = *tracks[waiting.back().second];
    waiting.pop_back();
    item = track.head;
    item.seconds = secondsAt(item.pulses);
    if (item.seconds > kLongestSongSeconds)
        return refuse(track.headOffset,
                      "an event lies " +
                          std::to_string(static_cast<long long>(item.seconds / 3600)) +
                          " hours into the song; plughost plays songs of up to a week (a damaged "
                          "delta time?)");
    if (item.mark && item.bytes[1] == kTempoMeta && !time.smpte()) {
        anchorPulses = item.pulses;
        anchorSeconds = item.seconds;
        secondsPerPulse = bigEndian(item.bytes.data() + 3, 3) * 1e-6 / time.ppqn;
    }
    if (advance(track)) {
        waiting.emplace_back(track.pulses, track.number - 1);
        std::push_heap(waiting.begin(), waiting.end(), std::greater<>());
    } else if (problem) {
        return false;
    }
    return true;
}

std::string describeFault(const std::string& path, const MidiFault& fault) {
    return "cannot read MIDI file " + path + ": at byte " + std::to_string(fault.offset) + ", " +
           fault.what;
}

bool scanMidiFile(ByteSource& source, MidiSummary& summary, MidiFault& fault) {
    MidiReader reader;
    summary = MidiSummary{};
    if (reader.open(source)) {
        summary.timing = reader.timing();
        MidiItem item;
        while (reader.next(item)) {
            if (item.mark) continue;
            ++summary.messages;
            summary.lastSeconds = item.seconds;
        }
    }
    if (!reader.fault()) return true;
    fault = *reader.fault();
    return false;
}

} // namespace quorvel::plughost
