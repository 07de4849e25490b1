#include "tools/plughost/MidiFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace quorvel::plughost {

namespace {

// Output timing finer than this many pulses per quarter note keeps frames apart at any rate.
constexpr int kFinestPpqn = 960;
constexpr int kMostTicksPerFrame = 255;
constexpr double kDropFrameRate = 30000.0 / 1001.0;
// Where the track's length stands: after the 14-byte header chunk and the track's name.
constexpr long kTrackLengthOffset = 18;
constexpr std::uint32_t kLongestDelta = 0x0FFFFFFF;
// An empty text event carries the rest of a gap too long for one delta time.
constexpr std::uint8_t kEmptyText[] = {0xFF, 0x01, 0x00};
constexpr std::uint8_t kEndOfTrack[] = {0xFF, 0x2F, 0x00};

} // namespace

bool MidiWriter::open(const std::string& target, const MidiTiming& input, std::string& error) {
    path = target;
    output = input;
    std::uint16_t division = 0;
    if (input.smpte()) {
        factor = std::max(1, kMostTicksPerFrame / input.ticksPerFrame);
        output.ticksPerFrame = input.ticksPerFrame * factor;
        const double frameRate = input.framesPerSecond == 29
                                     ? kDropFrameRate
                                     : static_cast<double>(input.framesPerSecond);
        pulsesPerSecond = frameRate * output.ticksPerFrame;
        division =
            static_cast<std::uint16_t>(((256 - input.framesPerSecond) << 8) | output.ticksPerFrame);
    } else {
        factor = std::max(1, (kFinestPpqn + input.ppqn - 1) / input.ppqn);
        output.ppqn = input.ppqn * factor;
        // 120 beats per minute until a tempo mark says otherwise.
        pulsesPerSecond = 2.0 * output.ppqn;
        division = static_cast<std::uint16_t>(output.ppqn);
    }
    anchorPulses = 0;
    anchorSeconds = 0.0;
    lastPulses = 0;
    trackBytes = 0;
    marks.clear();
    file.reset(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write MIDI file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Format 0, one track; the track's length is filled in by finish().
    std::uint8_t header[] = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                             1,   0,   0,   'M', 'T', 'r', 'k', 0, 0, 0, 0};
    header[12] = static_cast<std::uint8_t>(division >> 8);
    header[13] = static_cast<std::uint8_t>(division & 0xFF);
    std::fwrite(header, 1, sizeof header, file.get());
    return true;
}

void MidiWriter::addMark(const MidiItem& mark) {
    if (file) marks.push_back(mark);
}

std::int64_t MidiWriter::pulsesAt(double seconds) const {
    return std::llround(static_cast<double>(anchorPulses) +
                        (seconds - anchorSeconds) * pulsesPerSecond);
}

void MidiWriter::writeEvent(std::int64_t pulses, const std::uint8_t* bytes, int length) {
    std::int64_t delta = std::max<std::int64_t>(0, pulses - lastPulses);
    lastPulses += delta;
    for (;;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::int64_t>(delta, kLongestDelta));
        delta -= piece;
        std::uint8_t encoded[4];
        int count = 0;
        for (std::uint32_t rest = piece >> 7; rest != 0; rest >>= 7)
            ++count;
        for (int i = count; i >= 0; --i)
            encoded[count - i] =
                static_cast<std::uint8_t>(((piece >> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0x00));
        std::fwrite(encoded, 1, static_cast<std::size_t>(count + 1), file.get());
        trackBytes += static_cast<std::uint64_t>(count + 1);
        if (delta == 0) break;
        std::fwrite(kEmptyText, 1, sizeof kEmptyText, file.get());
        trackBytes += sizeof kEmptyText;
    }
    std::fwrite(bytes, 1, static_cast<std::size_t>(length), file.get());
    trackBytes += static_cast<std::uint64_t>(length);
}

void MidiWriter::writeMark(const MidiItem& mark) {
    const std::int64_t pulses = std::max(lastPulses, mark.pulses * factor);
    if (mark.bytes[1] == 0x51 && !output.smpte()) {
        // The messages after a tempo change count their pulses from it.
        const std::uint32_t micros = (std::uint32_t{mark.bytes[3]} << 16) |
                                     (std::uint32_t{mark.bytes[4]} << 8) | mark.bytes[5];
        anchorPulses = pulses;
        anchorSeconds = mark.seconds;
        pulsesPerSecond = 1e6 * output.ppqn / micros;
    }
    writeEvent(pulses, mark.bytes.data(), mark.length);
}

bool MidiWriter::write(double seconds, const std::uint8_t* bytes, int length) {
    if (!file) return false;
    while (!marks.empty() && marks.front().seconds <= seconds) {
        writeMark(marks.front());
        marks.pop_front();
    }
    if (bytes[0] < 0xF0) {
        writeEvent(pulsesAt(seconds), bytes, length);
    } else {
        // A system message goes into a MIDI file behind an escape; bare, its status would
        // start a system-exclusive or meta event.
        std::array<std::uint8_t, 5> escaped{0xF7, static_cast<std::uint8_t>(length)};
        std::copy_n(bytes, std::min(length, 3), escaped.begin() + 2);
        writeEvent(pulsesAt(seconds), escaped.data(), std::min(length, 3) + 2);
    }
    return std::ferror(file.get()) == 0;
}

bool MidiWriter::finish(std::string& error) {
    if (!file) {
        error = "cannot write MIDI file " + path;
        return false;
    }
    for (const MidiItem& mark : marks)
        writeMark(mark);
    marks.clear();
    writeEvent(lastPulses, kEndOfTrack, sizeof kEndOfTrack);
    bool written = trackBytes <= 0xFFFFFFFFu;
    const std::uint8_t length[] = {
        static_cast<std::uint8_t>(trackBytes >> 24), static_cast<std::uint8_t>(trackBytes >> 16),
        static_cast<std::uint8_t>(trackBytes >> 8), static_cast<std::uint8_t>(trackBytes)};
    written = written && std::fseek(file.get(), kTrackLengthOffset, SEEK_SET) == 0 &&
              std::fwrite(length, 1, sizeof length, file.get()) == sizeof length &&
              std::ferror(file.get()) == 0;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        error = "cannot write MIDI file " + path +
                (trackBytes > 0xFFFFFFFFu ? ": more than a MIDI track can hold"
                                          : ": the disk refused it");
        return false;
    }
    return true;
}

} // namespace quorvel::plughost
