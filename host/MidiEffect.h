// The skeleton shared by the MIDI plug-ins with an editor: no audio, an instrument that only
// handles MIDI, identification and feature answers, on top of the program store and the
// parameter path to the editor. A plug-in derives from MidiEffectOf<itself>, gives its
// configuration and handles one event at a time in handleMidiEvent.
#pragma once

#include "host/EventLists.h"
#include "host/ParameterEffect.h"

namespace quorvel {

struct MidiEffectConfig {
    std::int32_t programCount;
    std::int32_t parameterCount;
    const ParameterInfo* parameters; // parameterCount entries
    const char* effectName;
    const char* productText;
    const char* vendorText;
    std::int32_t uniqueId;
    std::int32_t vendorVersion;
    bool answersOutputProperties;
    // Also answers 1 to "receiveVstTimeInfo".
    bool receivesTimeInfo;
    // The order in which a program's values are applied when it is selected; null means
    // index order. A plug-in whose parameters depend on each other sets its own.
    const std::int32_t* applyOrder;
};

class MidiEffect : public ParameterEffect {
public:
    bool programNameAt(std::int32_t category, std::int32_t index, char* text) override;

    void processAccumulating(float** inputs, float** outputs, std::int32_t frames) override;
    void processOverwriting(float** inputs, float** outputs, std::int32_t frames) override;
    void onSuspend() override {}
    // Processing thread: asks for MIDI every time processing is switched on.
    void onResume() override;
    float meterLevel() override;
    std::int32_t plugCategory() override { return 1; }
    std::int32_t tailSize() override { return 1; }
    bool effectName(char* text) override;
    bool productText(char* text) override;
    bool vendorText(char* text) override;
    std::int32_t vendorVersion() override { return config.vendorVersion; }
    // Exactly the four event texts answer 1; every other text -1.
    std::int32_t supportsFeature(const char* feature) override;
    bool outputProperties(std::int32_t index, PinProperties* properties) override;

protected:
    // The last construction step of a plug-in, once its own state exists: program 0 is
    // selected, the defaults applied and the program named after the plug-in.
    void applyInitialProgram() { ParameterEffect::applyInitialProgram(nameText); }
    // Processing thread: sends one event as a one-event list from this stack frame. The list
    // refers to the caller's record rather than a copy: copying a record the caller has just
    // written stalls the processor on every event. The host only reads it. Each field of the
    // list is written once; the padding after the count is left alone, as no host reads it.
    void sendMidiEvent(const MidiEventRecord& event) {
        EventListOf<1> list;
        list.count = 1;
        list.reserved = 0;
        list.events[0] = reinterpret_cast<Event*>(const_cast<MidiEventRecord*>(&event));
        sendEvents(list);
    }
    enum class BendRefresh { refreshes, quiet };
    // Processing thread, for messages that are not notes: control changes and pitch bends
    // pass, control changes (and pitch bends unless quiet) refresh the editor, program changes
    // go through passProgramChange, every other message is dropped.
    void passCommonMessage(const MidiEventRecord& event,
                           BendRefresh bends = BendRefresh::refreshes) {
        switch (messageKind(event)) {
        case kControlChange:
            sendMidiEvent(event);
            refreshEditor();
            return;
        case kPitchBend:
            sendMidiEvent(event);
            if (bends == BendRefresh::refreshes) refreshEditor();
            return;
        case kProgramChange:
            passProgramChange(event);
            return;
        default:
            return;
        }
    }
    // Selects the program the message names when the plug-in has it, then passes it on, so
    // the events after it already use the new program.
    void passProgramChange(const MidiEventRecord& event);
    const MidiEffectConfig& configuration() const { return config; }

private:
    // Only through MidiEffectOf, which gives the plug-in its event walk.
    template <class Effect> friend class MidiEffectOf;
    MidiEffect(HostCallback host, const MidiEffectConfig& config);

    MidiEffectConfig config;
    std::atomic<float> meterValue{0.0f};
    char nameText[kNameCapacity];
    char productName[kNameCapacity];
    char vendorName[kNameCapacity];
};

// The base of every skeleton plug-in: Effect derives from MidiEffectOf<Effect> and declares
//     void handleMidiEvent(const MidiEventRecord& event);
// (processing thread: its event algorithm for one event; whatever passes is sent at once with
// sendMidiEvent), with "friend MidiEffectOf;" when it is private. The event walk is compiled
// with the plug-in, so each event reaches handleMidiEvent without a virtual call and the whole
// path down to the host call can be inlined.
template <class Effect> class MidiEffectOf : public MidiEffect {
public:
    MidiEffectOf(HostCallback host, const MidiEffectConfig& config) : MidiEffect(host, config) {}

    // Processing thread: hands each MIDI event of the list to handleMidiEvent, in order.
    // Flattened, so that the plug-in's handling of an event is one stretch of code with the
    // walk and the host call rather than a chain of calls per event.
    [[gnu::flatten]] std::int32_t receiveEvents(const EventList& list) final {
        forEachMidiEvent(list, [this](const MidiEventRecord& event) {
            static_cast<Effect*>(this)->handleMidiEvent(event);
        });
        return 1;
    }
};

} // namespace quorvel
