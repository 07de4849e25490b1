#include "plugins/tavrune/TransposerEffect.h"

#include "host/Conversions.h"
#include "host/ValueText.h"

#include <algorithm>
#include <cstdio>

namespace quorvel {

namespace {

constexpr ParameterInfo kParameters[] = {{"Semitone", " ", 0.5f}};

constexpr MidiEffectConfig kConfig{
    1,   1,    kParameters, "Tavrune", "Quorvel Tavrune", "Quorvel", fourCharacters("Qz07"),
    130, true, false,       nullptr};

} // namespace

TransposerEffect::TransposerEffect(HostCallback host) : MidiEffectOf(host, kConfig) {
    shift.store(shiftOf(kParameters[0].defaultValue), std::memory_order_relaxed);
    applyInitialProgram();
}

std::int32_t TransposerEffect::shiftOf(float value) {
    // Truncating value x -256 toward zero and negating gives the floor of value x 256 for 0..1;
    // anything outside is limited, and NaN means no shift.
    const std::int32_t steps = -truncateInRange(static_cast<double>(value) * -256.0, -256, 0, -128);
    return steps - 128;
}

void TransposerEffect::valueToText(std::int32_t, float value, char* text) {
    char scratch[16];
    std::snprintf(scratch, sizeof scratch, "%d", static_cast<int>(shiftOf(value)));
    copyText(text, scratch, kValueTextWidth + 1);
}

void TransposerEffect::parameterApplied(std::int32_t, float value) {
    shift.store(shiftOf(value), std::memory_order_relaxed);
}

void TransposerEffect::handleMidiEvent(const MidiEventRecord& event) {
    if (isNoteOn(event)) {
        startNote(event);
        return;
    }
    if (isNoteOff(event)) {
        endNote(event);
        return;
    }
    heldNotes.forgetOnPanic(event);
    passCommonMessage(event);
}

void TransposerEffect::startNote(const MidiEventRecord& event) {
    if (heldNotes.sounding(event)) return;
    const auto out = static_cast<std::uint8_t>(std::clamp<std::int32_t>(
        (event.data1 & 0x7F) + shift.load(std::memory_order_relaxed), 0, 127));
    heldNotes.start(event, out);
    sendMidiEvent(freshMidiEventWithData1(event, out));
}

void TransposerEffect::endNote(const MidiEventRecord& event) {
    const int sent = heldNotes.end(event);
    if (sent == HeldNotes::kNotHeld) return;
    sendMidiEvent(freshMidiEventWithData1(event, static_cast<std::uint8_t>(sent)));
}

} // namespace quorvel
