#include "host/MidiEffect.h"

#include "host/Text.h"

#include <cstdio>
#include <cstring>

namespace quorvel {

namespace {

constexpr const char* kEventFeatures[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                                          "receiveVstMidiEvent"};

} // namespace

MidiEffect::MidiEffect(HostCallback host, const MidiEffectConfig& wanted)
    : ParameterEffect(
          host, {wanted.programCount, wanted.parameterCount, wanted.parameters, wanted.applyOrder}),
      config(wanted) {
    copyText(nameText, config.effectName, kNameCapacity);
    copyText(productName, config.productText, kNameCapacity);
    copyText(vendorName, config.vendorText, kNameCapacity);
    markHasMeter(false);
    assignInputCount(0);
    assignOutputCount(0);
    markCanMono(true);
    markCanOverwrite(true);
    markSynth(true);
    assignUniqueId(config.uniqueId);
}

bool MidiEffect::programNameAt(std::int32_t, std::int32_t, char*) {
    return false;
}

void MidiEffect::processAccumulating(float**, float**, std::int32_t) {}
void MidiEffect::processOverwriting(float**, float**, std::int32_t) {}

void MidiEffect::onResume() {
    requestEvents(1);
}

float MidiEffect::meterLevel() {
    return meterValue.exchange(0.0f, std::memory_order_relaxed);
}

bool MidiEffect::effectName(char* text) {
    copyText(text, nameText, kNameCapacity);
    return true;
}

bool MidiEffect::productText(char* text) {
    copyText(text, productName, kNameCapacity);
    return true;
}

bool MidiEffect::vendorText(char* text) {
    copyText(text, vendorName, kNameCapacity);
    return true;
}

std::int32_t MidiEffect::supportsFeature(const char* feature) {
    for (const char* known : kEventFeatures)
        if (std::strcmp(feature, known) == 0) return 1;
    if (config.receivesTimeInfo && std::strcmp(feature, "receiveVstTimeInfo") == 0) return 1;
    return -1;
}

bool MidiEffect::outputProperties(std::int32_t index, PinProperties* properties) {
    if (!config.answersOutputProperties || (index != 0 && index != 1)) return false;
    std::snprintf(properties->label, sizeof properties->label,
                  index == 0 ? "%s Left Output %d" : "%s Right Output %d", nameText, 1);
    properties->flags = 3;
    return true;
}

void MidiEffect::passProgramChange(const MidiEventRecord& event) {
    const std::int32_t program = event.data1 & 0x7F;
    if (program < config.programCount) selectProgram(program);
    sendMidiEvent(event);
}

} // namespace quorvel
