#include "plugins/gavorn/VelocityAmpEffect.h"

#include "host/Conversions.h"
#include "host/ValueText.h"

#include <cstdio>

namespace quorvel {

namespace {

constexpr ParameterInfo kParameters[] = {{"Amp", " ", 0.25f}};

constexpr MidiEffectConfig kConfig{
    1,   1,     kParameters, "Gavorn", "Quorvel Gavorn", "Quorvel", fourCharacters("Qz09"),
    100, false, false,       nullptr};

} // namespace

VelocityAmpEffect::VelocityAmpEffect(HostCallback host) : MidiEffectOf(host, kConfig) {
    applyInitialProgram();
}

std::uint8_t VelocityAmpEffect::scaledVelocity(int velocity, float value) {
    // Formed in double from the stored value: in single precision a product just below a whole
    // number (5 x 2.8 = 13.9999998) would round up to it before the truncation.
    const double scaled = static_cast<double>(velocity) * (static_cast<double>(value) * 4.0);
    // NaN (a value no parameter path lets through) gives the quietest note.
    return static_cast<std::uint8_t>(truncateInRange(scaled, 1, 127, 1));
}

void VelocityAmpEffect::valueToText(std::int32_t, float value, char* text) {
    char scratch[48];
    std::snprintf(scratch, sizeof scratch, "%.3f", static_cast<double>(value * 4.0f));
    copyText(text, scratch, kNameCapacity);
}

void VelocityAmpEffect::parameterApplied(std::int32_t, float value) {
    ampValue.store(value, std::memory_order_relaxed);
}

void VelocityAmpEffect::handleMidiEvent(const MidiEventRecord& event) {
    if (isNoteOn(event)) {
        const std::uint8_t velocity =
            scaledVelocity(event.data2, ampValue.load(std::memory_order_relaxed));
        sendMidiEvent(freshMidiEventWithData2(event, velocity));
        return;
    }
    if (isNoteOff(event)) {
        sendMidiEvent(freshMidiEventWithData2(event, event.data2));
        return;
    }
    passCommonMessage(event);
}

} // namespace quorvel
