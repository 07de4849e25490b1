// A chain of plug-ins run offline the way a host runs them: block by block, each block's
// events handed to the first plug-in before its processing call, what a plug-in sends passed
// on to the next one, and audio carried through the processing entries.
#pragma once

#include "tools/plughost/AudioFile.h"
#include "tools/plughost/MidiFile.h"
#include "tools/testhost/PluginInstance.h"
#include "tools/testhost/PluginLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::plughost {

// One plug-in of the chain, loaded and created with answers for its host requests.
struct Stage {
    std::string path;
    testhost::PluginLibrary library;
    // Declared after the library, so the effect is closed before its code is unloaded.
    testhost::PluginInstance instance;
};

// Loads the library and creates its effect; the host answers rate and block size.
std::unique_ptr<Stage> loadStage(const std::string& path, int rate, int block, std::string& error);

struct RenderSettings {
    int rate = 44100;
    int block = 512;
    // The input audio when there is no audio file: a sine of this frequency, else silence.
    std::optional<double> toneHz;
    double tailSeconds = 0.0;
    bool logEvents = false;
};

// An event as one plug-in received or sent it, at its frame from the start.
struct LoggedEvent {
    std::int64_t frame;
    MidiEventRecord event;
};

struct StageLog {
    std::vector<LoggedEvent> received;
    std::vector<LoggedEvent> sent;
};

// What a render reads and where it writes, each block as it is done.
struct RenderStreams {
    // Opened on the song; summary is what a read of the whole file found.
    MidiReader* song = nullptr;
    MidiSummary summary;
    AudioReader* audioIn = nullptr;
    MidiWriter* midiOut = nullptr;
    AudioWriter* audioOut = nullptr;
    // Every event in and out of every plug-in, when the settings ask for them.
    std::vector<StageLog>* logs = nullptr;
};

struct RenderOutcome {
    std::int64_t frames = 0;
    std::int64_t totalFrames = 0;
    // Stopped before the end because progress answered false.
    bool stopped = false;
    // Set when reading or writing failed; what was written so far is complete up to there.
    std::string error;
};

// The song's length in frames: to its last event and the time the chain may defer its output,
// to the end of the input audio if that is later, and the tail.
std::int64_t songFrames(const RenderStreams& streams, const RenderSettings& settings,
                        std::size_t chainLength);

// Runs the song (and the audio, when given) through the chain block by block. Events a plug-in
// sends while it receives events go on within the block; events it sends from its processing
// call reach the next plug-in, and the output, with the following block, as hosts route
// plug-in output into the next cycle. After each block, progress is told the frames done and
// the total; when it answers false, the render stops there.
RenderOutcome render(std::vector<std::unique_ptr<Stage>>& chain, RenderStreams& streams,
                     const RenderSettings& settings,
                     const std::function<bool(std::int64_t, std::int64_t)>& progress);

} // namespace quorvel::plughost
