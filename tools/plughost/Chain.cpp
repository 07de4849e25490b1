#include "tools/plughost/Chain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel::plughost {

namespace {

// Host requests a third-party plug-in makes while it runs.
constexpr std::int32_t kWantsMidi = 6;
constexpr std::int32_t kSampleRateRequest = 16;
constexpr std::int32_t kBlockSizeRequest = 17;
constexpr std::int32_t kProcessLevelRequest = 23;
constexpr IntPtr kOfflineLevel = 4;

MidiEventRecord eventOf(const MidiItem& message, std::int32_t deltaFrames) {
    MidiEventRecord event{};
    event.type = kMidiEventType;
    event.byteSize = kMidiEventByteSize;
    event.deltaFrames = deltaFrames;
    event.status = message.bytes[0];
    event.data1 = message.length > 1 ? message.bytes[1] : 0;
    event.data2 = message.length > 2 ? message.bytes[2] : 0;
    return event;
}

// The number of bytes a short message of this status carries.
int messageLength(std::uint8_t status) {
    if (status >= 0xF0) return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3 ? 2 : 1);
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

std::int32_t clampDelta(std::int32_t delta, std::int32_t frames) {
    return std::clamp(delta, 0, std::max(0, frames - 1));
}

void sortByDelta(std::vector<MidiEventRecord>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEventRecord& a, const MidiEventRecord& b) {
                         return a.deltaFrames < b.deltaFrames;
                     });
}

// Audio buffers of one block, planar, with the pointer arrays a processing entry takes; made
// once per plug-in and reused for every block.
struct BlockBuffers {
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;

    void resize(std::size_t count, std::size_t frames) {
        channels.resize(std::max<std::size_t>(count, 1));
        pointers.clear();
        for (auto& channel : channels) {
            channel.assign(frames, 0.0f);
            pointers.push_back(channel.data());
        }
    }
};

struct StageBuffers {
    BlockBuffers inputs;
    BlockBuffers outputs;
};

void processAudio(Stage& stage, StageBuffers& buffers, std::vector<std::vector<float>>& current,
                  std::int32_t frames) {
    EffectRecord& record = *stage.instance.record();
    const auto size = static_cast<std::size_t>(frames);
    const auto inputCount = static_cast<std::size_t>(std::max(record.inputCount, 0));
    const auto outputCount = static_cast<std::size_t>(std::max(record.outputCount, 0));
    buffers.inputs.resize(inputCount, size);
    buffers.outputs.resize(outputCount, size);
    for (std::size_t c = 0; c < inputCount; ++c)
        std::copy_n(current[c % current.size()].begin(), size, buffers.inputs.channels[c].begin());
    float** inputs = buffers.inputs.pointers.data();
    float** outputs = buffers.outputs.pointers.data();
    if ((record.effectFlags & flags::kCanOverwrite) != 0)
        stage.instance.processOverwriting(inputs, outputs, frames);
    else
        stage.instance.processAccumulating(inputs, outputs, frames);
    // A plug-in without outputs leaves the audio as it was, as a host routes around it.
    if (outputCount > 0)
        for (std::size_t c = 0; c < current.size(); ++c)
            std::copy_n(buffers.outputs.channels[c % outputCount].begin(), size,
                        current[c].begin());
}

std::int64_t frameOf(double seconds, int rate) {
    return std::llround(seconds * rate);
}

} // namespace

std::unique_ptr<Stage> loadStage(const std::string& path, int rate, int block, std::string& error) {
    auto stage = std::make_unique<Stage>();
    stage->path = path;
    if (!stage->library.open(path, error)) {
        error = path + ": not a loadable plug-in: " + error;
        return nullptr;
    }
    testhost::HostRecorder& host = stage->instance.host();
    host.setAnswer(kWantsMidi, 1);
    host.setAnswer(kSampleRateRequest, rate);
    host.setAnswer(kBlockSizeRequest, block);
    host.setAnswer(kProcessLevelRequest, kOfflineLevel);
    if (!stage->instance.create(stage->library.mainEntry(), error)) {
        error = path + ": " + error;
        return nullptr;
    }
    stage->instance.dispatch(0);
    stage->instance.dispatch(10, 0, 0, nullptr, static_cast<float>(rate));
    stage->instance.dispatch(11, 0, block);
    return stage;
}

std::int64_t songFrames(const RenderStreams& streams, const RenderSettings& settings,
                        std::size_t chainLength) {
    const std::int64_t block = settings.block;
    // Each plug-in of the chain may defer its output by a block: a block per plug-in past the
    // last event, and one more so that the last deferred event still falls inside the song.
    const auto deferrals = static_cast<std::int64_t>(chainLength);
    std::int64_t total =
        streams.summary.messages == 0
            ? 0
            : frameOf(streams.summary.lastSeconds, settings.rate) + (deferrals + 1) * block;
    if (streams.audioIn != nullptr) total = std::max(total, streams.audioIn->frames());
    return total + frameOf(settings.tailSeconds, settings.rate);
}

RenderOutcome render(std::vector<std::unique_ptr<Stage>>& chain, RenderStreams& streams,
                     const RenderSettings& settings,
                     const std::function<bool(std::int64_t, std::int64_t)>& progress) {
    const std::int64_t block = settings.block;
    RenderOutcome outcome;
    outcome.totalFrames = songFrames(streams, settings, chain.size());
    const std::int64_t total = outcome.totalFrames;
    std::vector<StageLog>* logs = settings.logEvents ? streams.logs : nullptr;
    if (logs != nullptr) logs->resize(chain.size());

    // The next event of the song, read ahead of the block it falls in.
    MidiItem pending;
    bool hasPending = streams.song->next(pending);
    const auto readFault = [&] {
        if (streams.song->fault())
            outcome.error =
                "the MIDI file changed while it was read: " + streams.song->fault()->what;
    };

    for (auto& stage : chain)
        stage->instance.dispatch(12, 0, 1);

    const std::size_t channelCount =
        streams.audioIn != nullptr ? static_cast<std::size_t>(streams.audioIn->channels()) : 2;
    std::vector<std::vector<MidiEventRecord>> carried(chain.size());
    std::vector<StageBuffers> buffers(chain.size());
    std::vector<std::vector<float>> current(channelCount);
    std::vector<MidiEventRecord> events;
    std::vector<MidiEventRecord> sent;
    for (std::int64_t start = 0; start < total; start += block) {
        const auto count = static_cast<std::int32_t>(std::min(block, total - start));
        events.clear();
        for (; hasPending && frameOf(pending.seconds, settings.rate) < start + count;
             hasPending = streams.song->next(pending)) {
            if (pending.mark) {
                if (streams.midiOut != nullptr) streams.midiOut->addMark(pending);
                continue;
            }
            const std::int64_t frame = frameOf(pending.seconds, settings.rate);
            events.push_back(eventOf(
                pending, static_cast<std::int32_t>(std::max<std::int64_t>(frame - start, 0))));
        }
        readFault();

        const auto frames = static_cast<std::size_t>(count);
        if (streams.audioIn != nullptr) {
            streams.audioIn->read(current, frames);
        } else {
            for (auto& channel : current) {
                channel.assign(frames, 0.0f);
                if (!settings.toneHz) continue;
                for (std::size_t i = 0; i < frames; ++i)
                    channel[i] = static_cast<float>(
                        0.5 * std::sin(2.0 * std::numbers::pi * *settings.toneHz *
                                       static_cast<double>(start + static_cast<std::int64_t>(i)) /
                                       settings.rate));
            }
        }

        for (std::size_t s = 0; s < chain.size(); ++s) {
            testhost::PluginInstance& plugin = chain[s]->instance;
            sortByDelta(events);
            plugin.host().clear();
            if (!events.empty()) plugin.sendMidi(events);
            sent = std::move(carried[s]);
            for (const MidiEventRecord& event : plugin.receivedEvents())
                sent.push_back(event);
            plugin.host().clear();
            processAudio(*chain[s], buffers[s], current, count);
            carried[s] = plugin.receivedEvents();
            for (MidiEventRecord& event : sent)
                event.deltaFrames = clampDelta(event.deltaFrames, count);
            if (logs != nullptr) {
                for (const MidiEventRecord& event : events)
                    (*logs)[s].received.push_back({start + event.deltaFrames, event});
                for (const MidiEventRecord& event : sent)
                    (*logs)[s].sent.push_back({start + event.deltaFrames, event});
            }
            std::swap(events, sent);
        }
        sortByDelta(events);
        bool written = true;
        if (streams.midiOut != nullptr)
            for (const MidiEventRecord& event : events) {
                // Without a status byte there is nothing a MIDI file can hold.
                if (event.status < 0x80) continue;
                const std::uint8_t bytes[] = {event.status,
                                              static_cast<std::uint8_t>(event.data1 & 0x7F),
                                              static_cast<std::uint8_t>(event.data2 & 0x7F)};
                written = written &&
                          streams.midiOut->write(static_cast<double>(start + event.deltaFrames) /
                                                     settings.rate,
                                                 bytes, messageLength(event.status));
            }
        if (streams.audioOut != nullptr)
            written = written && streams.audioOut->write(current, frames);
        outcome.frames = start + count;
        if (!written && outcome.error.empty()) outcome.error = "the disk refused the output";
        if (!outcome.error.empty()) break;
        if (progress && !progress(outcome.frames, total) && outcome.frames < total) {
            outcome.stopped = true;
            break;
        }
    }

    for (auto& stage : chain)
        stage->instance.dispatch(12, 0, 0);
    // Marks after the last message still belong in the output, so it keeps the song's bars.
    if (!outcome.stopped && outcome.error.empty()) {
        for (; hasPending; hasPending = streams.song->next(pending))
            if (pending.mark && streams.midiOut != nullptr) streams.midiOut->addMark(pending);
        readFault();
    }
    return outcome;
}

} // namespace quorvel::plughost
