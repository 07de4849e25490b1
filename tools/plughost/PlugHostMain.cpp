// plughost: a command-line VST 2 host. "info" tells what a plug-in is; "run" renders a MIDI
// file (and audio) offline through a chain of plug-ins and writes what comes out; "snapshot"
// draws an editor into a PNG file; "gui" shows plug-ins' editors in X windows.
#include "host/EventLists.h"
#include "platform/Process.h"
#include "tools/plughost/Chain.h"
#include "tools/plughost/GuiWindow.h"
#include "tools/plughost/Info.h"
#include "tools/plughost/Options.h"
#include "tools/plughost/Snapshot.h"
#include "tools/testhost/EventText.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::plughost;

int fail(const std::string& message, int exitCode = 1) {
    std::fprintf(stderr, "plughost: %s\n", message.c_str());
    return exitCode;
}

// Exit codes beyond 0 and 1: what the user gave cannot be used (also a damaged input file), and
// Ctrl+C, as shells report a command that SIGINT ended.
constexpr int kBadInput = 2;
constexpr int kInterrupted = 130;

// "M:SS", or "H:MM:SS" from an hour on.
std::string clockText(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

// One line on standard error, updated in place, shown only on a terminal and only once
// rendering takes a while: a pipe or a log gets none of it.
class ProgressLine {
public:
    explicit ProgressLine(bool wanted) : enabled(wanted && platform::standardErrorIsTerminal()) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(std::int64_t frames, std::int64_t total, int rate) {
        if (!enabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - started < std::chrono::seconds(1)) return;
        if (drawn && now - lastDrawn < std::chrono::milliseconds(100) && frames < total) return;
        const double elapsed = std::chrono::duration<double>(now - started).count();
        const double done = static_cast<double>(frames) / rate;
        char line[128];
        const int length = std::snprintf(
            line, sizeof line, "rendering %3d%%  %s of %s  %.0fx real time",
            total > 0 ? static_cast<int>(100 * frames / total) : 100, clockText(done).c_str(),
            clockText(static_cast<double>(total) / rate).c_str(), done / elapsed);
        // Spaces over what a longer line before left behind.
        std::fprintf(stderr, "\r%s%*s", line, std::max(0, width - length), "");
        std::fflush(stderr);
        width = std::max(width, length);
        drawn = true;
        lastDrawn = now;
    }
    // Ends the line, so what is printed next starts on a line of its own.
    void close() {
        if (drawn) std::fputc('\n', stderr);
        drawn = false;
    }
    ~ProgressLine() { close(); }

private:
    bool enabled;
    bool drawn = false;
    int width = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn;
};

// Ctrl+C while rendering asks the render to stop after the block it is in.
volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void onInterrupt(int) {
    interruptRequested = 1;
}

class InterruptCatcher {
public:
    InterruptCatcher() : previous(std::signal(SIGINT, onInterrupt)) {
        // Started with Ctrl+C ignored (in the background of a script, under nohup): it stays so.
        if (previous == SIG_IGN) std::signal(SIGINT, SIG_IGN);
    }
    ~InterruptCatcher() { std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous); }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    void (*previous)(int);
};

// An output file written beside its target and renamed into place once complete, so that a
// failure never leaves a half-written file under the name the user gave.
struct OutputFile {
    std::string path;
    std::string partial;

    explicit OutputFile(std::string target)
        : path(std::move(target)),
          partial(path.empty() ? "" : path + ".partial-" + std::to_string(platform::processId())) {}
    bool wanted() const { return !path.empty(); }
    // The reason names the file the user asked for, not the temporary one.
    std::string named(std::string error) const {
        for (auto at = error.find(partial); at != std::string::npos; at = error.find(partial))
            error.replace(at, partial.size(), path);
        return error;
    }
    void discard() const {
        if (wanted()) std::remove(partial.c_str());
    }
    bool keep(std::string& error) const {
        if (!wanted() || std::rename(partial.c_str(), path.c_str()) == 0) return true;
        discard();
        error = "cannot write " + path;
        return false;
    }
};

void printEvents(const char* title, const std::vector<LoggedEvent>& events, int rate) {
    std::printf("  %s (%zu)\n", title, events.size());
    std::printf("    %9s  %9s  %7s  %-13s  %5s  %5s\n", "frame", "seconds", "channel", "kind",
                "data1", "data2");
    for (const LoggedEvent& logged : events) {
        const MidiEventRecord& event = logged.event;
        std::printf("    %9lld  %9.4f  %7d  %-13s  %5d  %5d\n",
                    static_cast<long long>(logged.frame), static_cast<double>(logged.frame) / rate,
                    messageChannel(event) + 1, testhost::eventKindName(event),
                    static_cast<int>(event.data1), static_cast<int>(event.data2));
    }
}

int runInfo(const Options& options) {
    // Plug-ins run inside this process: one that crashes ends it with a message.
    platform::reportCrashes("plughost: a plug-in crashed");
    std::vector<PluginReport> reports;
    for (const std::string& path : options.plugins) {
        std::string error;
        auto stage = loadStage(path, 44100, 512, error);
        if (!stage) return fail(error);
        reports.push_back(inspect(stage->instance, path));
    }
    if (options.json) {
        std::fputs(reportJson(reports).c_str(), stdout);
    } else {
        for (const PluginReport& report : reports)
            std::fputs(reportText(report).c_str(), stdout);
    }
    return 0;
}

std::string stageName(const std::vector<std::unique_ptr<Stage>>& chain, int stage) {
    return "plug-in " + std::to_string(stage + 1) + " (" + chain[stage]->path + ")";
}

// Checks every setting against the loaded plug-ins before anything is rendered.
bool applySettings(std::vector<std::unique_ptr<Stage>>& chain, const Options& options,
                   std::string& error) {
    const int stages = static_cast<int>(chain.size());
    for (const ProgramSetting& setting : options.programs) {
        if (setting.stage >= stages) {
            error = "--program names plug-in " + std::to_string(setting.stage + 1) +
                    " of a chain of " + std::to_string(stages);
            return false;
        }
        const int count = chain[setting.stage]->instance.record()->programCount;
        if (setting.program >= count) {
            error = "program " + std::to_string(setting.program) +
                    " is out of range: " + stageName(chain, setting.stage) + " has " +
                    std::to_string(count) + " program(s)";
            return false;
        }
        chain[setting.stage]->instance.dispatch(2, 0, setting.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        if (setting.stage >= stages) {
            error = "--param names plug-in " + std::to_string(setting.stage + 1) +
                    " of a chain of " + std::to_string(stages);
            return false;
        }
        const int count = chain[setting.stage]->instance.record()->parameterCount;
        if (setting.index >= count) {
            error = "parameter " + std::to_string(setting.index) +
                    " is out of range: " + stageName(chain, setting.stage) + " has " +
                    std::to_string(count) + " parameter(s)";
            return false;
        }
        chain[setting.stage]->instance.setParameter(setting.index, setting.value);
    }
    return true;
}

std::string outputNames(const OutputFile& midi, const OutputFile& audio) {
    if (midi.wanted() && audio.wanted()) return midi.path + " and " + audio.path + " hold";
    if (midi.wanted() || audio.wanted()) return (midi.wanted() ? midi.path : audio.path) + " holds";
    return "";
}

int runChain(const Options& options) {
    std::string error;
    // The song is read through once before anything else, so that a damaged file is refused
    // before a plug-in is loaded or an output file made.
    FileSource songFile;
    if (!songFile.open(options.midiIn, error))
        return fail("cannot read MIDI file " + options.midiIn + ": " + error, kBadInput);
    RenderStreams streams;
    MidiFault fault;
    if (!scanMidiFile(songFile, streams.summary, fault))
        return fail(describeFault(options.midiIn, fault), kBadInput);
    MidiReader song;
    if (!song.open(songFile)) return fail(describeFault(options.midiIn, *song.fault()), kBadInput);
    streams.song = &song;

    AudioReader audioIn;
    const bool hasAudioIn = !options.audioIn.empty();
    if (hasAudioIn) {
        if (!audioIn.open(options.audioIn, error)) return fail(error, kBadInput);
        if (options.rate && *options.rate != audioIn.rate())
            return fail("--rate " + std::to_string(*options.rate) + " differs from the " +
                            std::to_string(audioIn.rate()) + " Hz of " + options.audioIn +
                            "; plughost does not resample",
                        kBadInput);
        streams.audioIn = &audioIn;
    }

    RenderSettings settings;
    settings.rate = hasAudioIn ? audioIn.rate() : options.rate.value_or(44100);
    settings.block = options.block;
    settings.toneHz = options.toneHz;
    // Without input audio, a second after the last event lets envelopes and synths ring out.
    settings.tailSeconds =
        options.tailSeconds.value_or(!options.audioOut.empty() && !hasAudioIn ? 1.0 : 0.0);
    settings.logEvents = options.print;

    // From here on plug-in code runs in this process; what the reader could find is found.
    platform::reportCrashes("plughost: a plug-in crashed; no output file was written");
    std::vector<std::unique_ptr<Stage>> chain;
    for (const std::string& path : options.plugins) {
        auto stage = loadStage(path, settings.rate, settings.block, error);
        if (!stage) return fail(error);
        chain.push_back(std::move(stage));
    }
    if (!applySettings(chain, options, error)) return fail(error);

    // From the first output file on, Ctrl+C stops the render instead of the process, so that
    // the files are completed.
    const InterruptCatcher interrupts;
    const OutputFile midiOut(options.midiOut);
    const OutputFile audioOut(options.audioOut);
    platform::removeOnCrash(midiOut.partial.c_str(), audioOut.partial.c_str());
    const auto discardOutputs = [&] {
        platform::removeOnCrash(nullptr);
        midiOut.discard();
        audioOut.discard();
    };
    MidiWriter midiWriter;
    AudioWriter audioWriter;
    const std::size_t channels = hasAudioIn ? static_cast<std::size_t>(audioIn.channels()) : 2;
    if ((midiOut.wanted() && !midiWriter.open(midiOut.partial, song.timing(), error)) ||
        (audioOut.wanted() &&
         !audioWriter.open(audioOut.partial, settings.rate, static_cast<int>(channels), error))) {
        discardOutputs();
        return fail(midiOut.named(audioOut.named(error)));
    }
    streams.midiOut = midiOut.wanted() ? &midiWriter : nullptr;
    streams.audioOut = audioOut.wanted() ? &audioWriter : nullptr;
    std::vector<StageLog> logs;
    streams.logs = &logs;

    RenderOutcome outcome;
    {
        ProgressLine progress(!options.quiet);
        outcome = render(chain, streams, settings, [&](std::int64_t frames, std::int64_t total) {
            progress.update(frames, total, settings.rate);
            return interruptRequested == 0;
        });
        progress.close();
    }
    if (options.print) {
        for (std::size_t s = 0; s < chain.size(); ++s) {
            std::printf("%s: %s\n", stageName(chain, static_cast<int>(s)).c_str(),
                        chain[s]->instance.readText(45).text.c_str());
            printEvents("events in", logs[s].received, settings.rate);
            printEvents("events out", logs[s].sent, settings.rate);
        }
    }
    // Every plug-in is closed before the files are completed.
    chain.clear();

    if (!outcome.error.empty()) {
        discardOutputs();
        return fail(outcome.error);
    }
    const bool completed = (!midiOut.wanted() || midiWriter.finish(error)) &&
                           (!audioOut.wanted() || audioWriter.close(error));
    const bool midiKept = completed && midiOut.keep(error);
    if (!midiKept || !audioOut.keep(error)) {
        discardOutputs();
        // The MIDI file went into place before the audio failed to: it goes again.
        if (midiKept && midiOut.wanted()) std::remove(midiOut.path.c_str());
        return fail(midiOut.named(audioOut.named(error)));
    }
    platform::removeOnCrash(nullptr);
    if (outcome.stopped) {
        const std::string rendered = clockText(static_cast<double>(outcome.frames) / settings.rate);
        const std::string names = outputNames(midiOut, audioOut);
        return fail("stopped by Ctrl+C at " + rendered + " of " +
                        clockText(static_cast<double>(outcome.totalFrames) / settings.rate) +
                        (names.empty() ? "" : "; " + names + " what was rendered up to there"),
                    kInterrupted);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        // One line, like every other failure, so scripts can show it as it stands.
        std::fprintf(stderr, "plughost: %s (plughost --help shows the usage)\n", error.c_str());
        return 2;
    }
    switch (options.command) {
    case Options::Command::version:
        std::printf("plughost %s\n", QUORVEL_SUITE_VERSION);
        return 0;
    case Options::Command::help:
        std::fputs(kUsage, stdout);
        return 0;
    case Options::Command::info:
        return runInfo(options);
    case Options::Command::run:
        return runChain(options);
    case Options::Command::snapshot:
        return runSnapshot(options);
    case Options::Command::gui:
        return runGui(options);
    }
    return 1;
}
