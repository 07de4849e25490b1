#include "tools/plughost/AudioFile.h"

#include <sndfile.h>

#include <algorithm>

namespace quorvel::plughost {

AudioReader::~AudioReader() {
    if (file != nullptr) sf_close(file);
}

bool AudioReader::open(const std::string& path, std::string& error) {
    SF_INFO info{};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        error = "cannot read audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        error = "audio file " + path + " holds no audio";
        return false;
    }
    sampleRate = info.samplerate;
    channelCount = info.channels;
    frameCount = info.frames;
    return true;
}

void AudioReader::read(std::vector<std::vector<float>>& channelsOut, std::size_t frames) {
    const auto count = static_cast<std::size_t>(channelCount);
    interleaved.resize(frames * count);
    sf_count_t got = 0;
    if (file != nullptr)
        got = sf_readf_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    const auto filled = static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
    for (std::size_t c = 0; c < channelsOut.size(); ++c) {
        channelsOut[c].assign(frames, 0.0f);
        if (c >= count) continue;
        for (std::size_t frame = 0; frame < filled; ++frame)
            channelsOut[c][frame] = interleaved[frame * count + c];
    }
}

AudioWriter::~AudioWriter() {
    if (file != nullptr) sf_close(file);
}

bool AudioWriter::open(const std::string& target, int rate, int channels, std::string& error) {
    path = target;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // A WAV file holds at most 4 GB (about three hours of stereo at 44.1 kHz); beyond that the
    // file becomes RF64, which readers of long WAV files take. Shorter files stay plain WAV.
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot write audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    return true;
}

bool AudioWriter::write(const std::vector<std::vector<float>>& channels, std::size_t frames) {
    if (file == nullptr || failed) return false;
    const std::size_t count = channels.size();
    interleaved.resize(frames * count);
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < count; ++channel)
            interleaved[frame * count + channel] = channels[channel][frame];
    const auto wanted = static_cast<sf_count_t>(frames);
    failed = sf_writef_float(file, interleaved.data(), wanted) != wanted;
    return !failed;
}

bool AudioWriter::close(std::string& error) {
    const bool closed = file != nullptr && sf_close(file) == 0;
    file = nullptr;
    if (!closed || failed) {
        error = "cannot write audio file " + path + ": the disk refused it";
        return false;
    }
    return true;
}

} // namespace quorvel::plughost
