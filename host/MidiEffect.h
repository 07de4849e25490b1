// The skeleton shared by the MIDI plug-ins with an editor: no audio, an instrument that only
// handles MIDI, identification and feature answers, on top of the program store and the
// parameter path to the editor. A plug-in gives its configuration and handles each event.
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
    MidiEffect(HostCallback host, const MidiEffectConfig& config);

    bool programNameAt(std::int32_t category, std::int32_t index, char* text) override;

    // Processing thread: hands each MIDI event of the list to handleMidiEvent, in order.
    std::int32_t receiveEvents(const EventList& list) final;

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
    // Processing thread: the plug-in's event algorithm for one event; whatever passes is sent
    // at once with sendMidiEvent.
    virtual void handleMidiEvent(const MidiEventRecord& event) = 0;

    // The last construction step of a plug-in, once its own state exists: program 0 is
    // selected, the defaults applied and the program named after the plug-in.
    void applyInitialProgram() { ParameterEffect::applyInitialProgram(nameText); }
    // Processing thread: sends one event as a one-event list from this stack frame.
    void sendMidiEvent(const MidiEventRecord& event);
    enum class BendRefresh { refreshes, quiet };
    // Processing thread, for messages that are not notes: control changes and pitch bends
    // pass, control changes (and pitch bends unless quiet) refresh the editor, program changes
    // go through passProgramChange, every other message is dropped.
    void passCommonMessage(const MidiEventRecord& event,
                           BendRefresh bends = BendRefresh::refreshes);
    // Selects the program the message names when the plug-in has it, then passes it on, so
    // the events after it already use the new program.
    void passProgramChange(const MidiEventRecord& event);
    const MidiEffectConfig& configuration() const { return config; }

private:
    MidiEffectConfig config;
    std::atomic<float> meterValue{0.0f};
    char nameText[kNameCapacity];
    char productName[kNameCapacity];
    char vendorName[kNameCapacity];
};

} // namespace quorvel
