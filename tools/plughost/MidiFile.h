// Standard MIDI Files read as one time-ordered stream of events and written one event at a
// time, so that neither holds more of a song than an event per track. Every length in a file is
// checked against what remains before a byte is read, and a file that cannot be read as it
// stands is refused with the byte offset of the fault.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::plughost {

// The bytes of a file, read at any offset: a file on disk, or memory for the tests and fuzzer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies count bytes from offset, which the caller keeps inside size(); false on a read error.
    virtual bool read(std::uint64_t offset, std::uint8_t* into, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t length) : data(data), length(length) {}
    std::uint64_t size() const override { return length; }
    bool read(std::uint64_t offset, std::uint8_t* into, std::size_t count) override;

private:
    const std::uint8_t* data;
    std::size_t length;
};

class FileSource : public ByteSource {
public:
    // False with a reason when the file cannot be opened.
    bool open(const std::string& path, std::string& error);
    std::uint64_t size() const override { return length; }
    bool read(std::uint64_t offset, std::uint8_t* into, std::size_t count) override;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file;
    std::uint64_t length = 0;
};

// How a file counts time: pulses per quarter note under a tempo map, or SMPTE frames of a
// number of ticks, which run at a fixed rate.
struct MidiTiming {
    int ppqn = 480;
    // SMPTE only: 24, 25, 29 (30 drop-frame, 29.97 per second) or 30, and ticks per frame.
    int framesPerSecond = 0;
    int ticksPerFrame = 0;

    bool smpte() const { return framesPerSecond != 0; }
};

// A channel message, or a tempo or time-signature mark kept so the output reads in the same
// bars. System exclusive and every other meta event are read past: a plug-in's event list
// carries none of them.
struct MidiItem {
    std::int64_t pulses = 0;
    double seconds = 0.0;
    bool mark = false;
    int length = 0;
    // A message's 1 to 3 bytes, or a mark as it stands in the file (FF 51 03 tt tt tt or
    // FF 58 04 nn dd cc bb).
    std::array<std::uint8_t, 7> bytes{};
};

struct MidiFault {
    std::uint64_t offset = 0;
    std::string what;
};

// The events of every track, merged in time order (ties in track order) with their times in
// seconds. Format 0 and 1 are read; format 2 is refused, as its tracks are separate songs.
class MidiReader {
public:
    MidiReader();
    ~MidiReader();
    MidiReader(const MidiReader&) = delete;
    MidiReader& operator=(const MidiReader&) = delete;

    // Reads the header and finds every track. The source must outlive the reader.
    bool open(ByteSource& source);
    // The next event, or false at the end of the song or at a fault (fault() tells which).
    bool next(MidiItem& item);
    const std::optional<MidiFault>& fault() const { return problem; }
    const MidiTiming& timing() const { return time; }

private:
    struct Track;
    bool refuse(std::uint64_t offset, std::string what);
    bool findTracks();
    // Decodes the track's next kept event into its head; false at its end or at a fault.
    bool advance(Track& track);
    double secondsAt(std::int64_t pulses) const;

    ByteSource* source = nullptr;
    MidiTiming time;
    std::vector<std::unique_ptr<Track>> tracks;
    // Tracks whose head is waiting, by (pulses, track index).
    std::vector<std::pair<std::int64_t, std::size_t>> waiting;
    // The tempo in force from anchorPulses on.
    std::int64_t anchorPulses = 0;
    double anchorSeconds = 0.0;
    double secondsPerPulse = 0.0;
    std::optional<MidiFault> problem;
};

// "cannot read PATH at byte N: what is wrong", for a fault the reader found in PATH.
std::string describeFault(const std::string& path, const MidiFault& fault);

// What a whole read of the file found, for knowing a song's length before rendering it.
struct MidiSummary {
    MidiTiming timing;
    std::size_t messages = 0;
    // The time of the last message (0 without one).
    double lastSeconds = 0.0;
};

// Reads the file through once; false with the fault when it is damaged.
bool scanMidiFile(ByteSource& source, MidiSummary& summary, MidiFault& fault);

// Writes a format 0 file as events arrive in time order: a finer resolution than the input's
// (a whole multiple of it, so the input's marks stay on their pulses), the input's tempo and
// time-signature marks, and the messages at their times in seconds. finish() writes the end
// of the track and its length; until then the file on disk is incomplete.
class MidiWriter {
public:
    bool open(const std::string& path, const MidiTiming& input, std::string& error);
    // A mark of the input at its input pulses; kept until the messages' times pass it.
    void addMark(const MidiItem& mark);
    bool write(double seconds, const std::uint8_t* bytes, int length);
    // Writes the marks not yet written and the end of the track; false when the disk refused.
    bool finish(std::string& error);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::int64_t pulsesAt(double seconds) const;
    void writeMark(const MidiItem& mark);
    void writeEvent(std::int64_t pulses, const std::uint8_t* bytes, int length);

    std::unique_ptr<std::FILE, Closer> file;
    std::string path;
    MidiTiming output;
    int factor = 1;
    std::deque<MidiItem> marks;
    std::int64_t anchorPulses = 0;
    double anchorSeconds = 0.0;
    double pulsesPerSecond = 0.0;
    std::int64_t lastPulses = 0;
    std::uint64_t trackBytes = 0;
};

} // namespace quorvel::plughost
