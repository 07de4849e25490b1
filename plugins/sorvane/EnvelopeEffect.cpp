#include "plugins/sorvane/EnvelopeEffect.h"

#include "host/ParameterInfo.h"
#include "host/Text.h"

#include <cmath>
#include <cstring>

namespace quorvel {

namespace {

constexpr ParameterInfo kParameters[EnvelopeEffect::kParameterCount] = {
    {" Attack ", " ", 1.0f},
    {" Decay  ", " ", 1.0f},
    {" Sustain", "   dB   ", 0.5f},
    {" Release", " ", 1.0f},
    {"S. Time ", "seconds ", 0.44444445f}};

// Below this the host's rate is taken for a mistake and the envelope runs at 44100 Hz.
constexpr float kLowestRate = 11025.0f;
constexpr float kFallbackRate = 44100.0f;

constexpr const char* kReceivedFeatures[] = {"receiveVstEvents", "receiveVstMidiEvent"};

} // namespace

EnvelopeEffect::EnvelopeEffect(HostCallback host)
    : ParameterEffect(host, {1, kParameterCount, kParameters, nullptr}) {
    applyInitialProgram("The Only Preset");
    markHasMeter(false);
    assignInputCount(2);
    assignOutputCount(2);
    markCanMono(true);
    markCanOverwrite(true);
    markSynth(false);
    updateWorkingRate();
    assignUniqueId(fourCharacters("Qz04"));
    currentStage = EnvelopeStage::release;
    currentLevel = 0.0f;
    stepsStale.store(false, std::memory_order_relaxed);
    computeSteps();
    declickOffset = 0.0f;
    declickStep = 0.0f;
}

void EnvelopeEffect::updateWorkingRate() {
    const float hostRate = currentSampleRate();
    // Also catches NaN and infinity, which would stop the envelope for good.
    rate = std::isfinite(hostRate) && hostRate > kLowestRate ? hostRate : kFallbackRate;
}

void EnvelopeEffect::applyParameter(std::int32_t index, float value) {
    const bool changed = parameterInRange(index) && value != workingValue(index);
    ParameterEffect::applyParameter(index, value);
    // Raised once the value is stored, so that the recomputation it asks for reads it.
    if (changed) stepsStale.store(true, std::memory_order_relaxed);
}

void EnvelopeEffect::valueToText(std::int32_t index, float value, char* text) {
    if (index == kSustain)
        decibelText(value, text);
    else if (index == kSegmentTime)
        // The segment scale the envelope actually uses.
        numberText(segmentMultiplierOf(value), text);
    else
        numberText(value, text);
}

std::int32_t EnvelopeEffect::receiveEvents(const EventList& list) {
    forEachMidiEvent(list, [this](const MidiEventRecord& event) { handleEvent(event); });
    return 1;
}

void EnvelopeEffect::handleEvent(const MidiEventRecord& event) {
    if (isNoteOn(event)) {
        noteOn(event.data1 & 0x7F, static_cast<float>(event.data2 & 0x7F) / 127.0f,
               event.deltaFrames);
        return;
    }
    if (isNoteOff(event)) {
        noteOff();
        return;
    }
    switch (messageKind(event)) {
    case kControlChange:
        if (event.data1 >= kFirstController && event.data1 < kFirstController + kParameterCount)
            // A data byte above 127 is not MIDI; masking it keeps every level within 0 to 1.
            applyParameter(event.data1 - kFirstController,
                           static_cast<float>((event.data2 & 0x7F) * 0.007874015748031496));
        refreshEditor();
        return;
    case kPitchBend:
        refreshEditor();
        return;
    case kProgramChange:
        if ((event.data1 & 0x7F) == 0) selectProgram(0);
        return;
    default:
        return;
    }
}

void EnvelopeEffect::onResume() {
    requestEvents(1);
    updateWorkingRate();
}

bool EnvelopeEffect::inputProperties(std::int32_t index, PinProperties* properties) {
    if (index != 0 && index != 1) return false;
    copyText(properties->label, index == 0 ? "ADSR Left Input" : "ADSR Right Input",
             sizeof properties->label);
    properties->flags = 3;
    return true;
}

bool EnvelopeEffect::outputProperties(std::int32_t index, PinProperties* properties) {
    if (index != 0 && index != 1) return false;
    copyText(properties->label, index == 0 ? "ADSR Left Output" : "ADSR Right Output",
             sizeof properties->label);
    properties->flags = 3;
    return true;
}

bool EnvelopeEffect::effectName(char* text) {
    copyText(text, "Sorvane", kNameCapacity);
    return true;
}

bool EnvelopeEffect::productText(char* text) {
    copyText(text, "Sorvane", kNameCapacity);
    return true;
}

bool EnvelopeEffect::vendorText(char* text) {
    copyText(text, "Quorvel", kNameCapacity);
    return true;
}

std::int32_t EnvelopeEffect::supportsFeature(const char* feature) {
    for (const char* known : kReceivedFeatures)
        if (std::strcmp(feature, known) == 0) return 1;
    return -1;
}

} // namespace quorvel
