// Gavorn: multiplies the velocity of every note-on by a gain from 0 to 4, keeping it between
// 1 and 127 so that no note-on turns into a note-off.
#pragma once

#include "host/MidiEffect.h"

#include <atomic>

namespace quorvel {

class VelocityAmpEffect : public MidiEffectOf<VelocityAmpEffect> {
public:
    explicit VelocityAmpEffect(HostCallback host);

    // The velocity a note-on of the given velocity leaves with at a parameter value (the gain
    // is four times the value).
    static std::uint8_t scaledVelocity(int velocity, float value);

protected:
    void valueToText(std::int32_t index, float value, char* text) override;
    void parameterApplied(std::int32_t index, float value) override;

private:
    friend MidiEffectOf;
    void handleMidiEvent(const MidiEventRecord& event);

    std::atomic<float> ampValue{0.25f};
};

} // namespace quorvel
