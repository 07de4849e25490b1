// Audio files read and written a block at a time through libsndfile, so that neither holds more
// than a block of a song however long it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace quorvel::plughost {

class AudioReader {
public:
    AudioReader() = default;
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    // False with a one-line reason when the file cannot be read or holds no audio.
    bool open(const std::string& path, std::string& error);
    int rate() const { return sampleRate; }
    int channels() const { return channelCount; }
    std::int64_t frames() const { return frameCount; }
    // Fills each channel with the next frames of the file, silence past its end.
    void read(std::vector<std::vector<float>>& channelsOut, std::size_t frames);

private:
    SNDFILE* file = nullptr;
    int sampleRate = 0;
    int channelCount = 0;
    std::int64_t frameCount = 0;
    std::vector<float> interleaved;
};

// A 32-bit float WAV file written as the blocks come; close() completes its header, so the file
// plays whether the song was rendered to its end or stopped part of the way.
class AudioWriter {
public:
    AudioWriter() = default;
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    bool open(const std::string& path, int rate, int channels, std::string& error);
    // Appends the first frames of each channel.
    bool write(const std::vector<std::vector<float>>& channels, std::size_t frames);
    bool close(std::string& error);

private:
    SNDFILE* file = nullptr;
    std::string path;
    bool failed = false;
    std::vector<float> interleaved;
};

} // namespace quorvel::plughost
