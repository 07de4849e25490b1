// The envelope itself: its steps, its level frame by frame through the four stages, the fade
// of the level a retrigger cuts off, and the notes that start and release it.
#include "plugins/sorvane/EnvelopeEffect.h"

#include <algorithm>
#include <bit>

namespace quorvel {

namespace {

constexpr float kShortestSegment = 0.0001f;

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

float EnvelopeEffect::segmentSamples(std::int32_t index) const {
    const float seconds = workingValue(index) * segmentMultiplierOf(workingValue(kSegmentTime));
    return std::max(seconds, kShortestSegment) * rate;
}

void EnvelopeEffect::computeAttackStep() {
    attackStep = 1.0f / segmentSamples(kAttack);
}

void EnvelopeEffect::computeDecayStep() {
    decayStep = (1.0f - workingValue(kSustain)) * (1.0f / segmentSamples(kDecay));
}

void EnvelopeEffect::computeReleaseStep(float from) {
    releaseStep = from * (1.0f / segmentSamples(kRelease));
}

void EnvelopeEffect::computeSteps() {
    computeAttackStep();
    computeDecayStep();
    // Only a release under way uses the release step (a note-off computes its own): it goes
    // on from the level reached and ends within the release time from now.
    computeReleaseStep(currentLevel);
}

float EnvelopeEffect::computeDeclickStep(float from) {
    // The level that was sounding fades out over 10 ms.
    return from * (1.0f / (rate * 0.01f));
}

bool EnvelopeEffect::levelHeld(float sustain) const {
    switch (currentStage) {
    case EnvelopeStage::attack: {
        const float next = currentLevel + attackStep;
        return !(next >= 1.0f) && sameBits(next, currentLevel);
    }
    case EnvelopeStage::decay: {
        const float next = currentLevel - decayStep;
        return !(next <= sustain) && sameBits(next, currentLevel);
    }
    case EnvelopeStage::sustain:
        return sameBits(sustain, currentLevel);
    case EnvelopeStage::release: {
        const float next = currentLevel - releaseStep;
        return sameBits(next <= 0.0f ? 0.0f : next, currentLevel);
    }
    }
    return false;
}

void EnvelopeEffect::fillLevels(float* gains, std::int32_t count, float sustain) {
    // Each frame's gain is the level before that frame's step, one add or subtract per frame.
    // Locals keep the recurrence in registers: the gains are stored through a pointer.
    float level = currentLevel;
    EnvelopeStage stage = currentStage;
    std::int32_t i = 0;
    while (i < count) {
        switch (stage) {
        case EnvelopeStage::attack: {
            const float step = attackStep;
            while (i < count) {
                gains[i++] = level;
                level += step;
                if (level >= 1.0f) {
                    level = 1.0f;
                    stage = EnvelopeStage::decay;
                    break;
                }
            }
            break;
        }
        case EnvelopeStage::decay: {
            const float step = decayStep;
            while (i < count) {
                gains[i++] = level;
                level -= step;
                if (level <= sustain) {
                    level = sustain;
                    stage = EnvelopeStage::sustain;
                    break;
                }
            }
            break;
        }
        case EnvelopeStage::sustain:
            // Held from the second frame on.
            gains[i++] = level;
            level = sustain;
            std::fill(gains + i, gains + count, level);
            i = count;
            break;
        case EnvelopeStage::release: {
            const float step = releaseStep;
            while (i < count) {
                gains[i++] = level;
                level -= step;
                if (level <= 0.0f) level = 0.0f;
            }
            break;
        }
        }
    }
    currentLevel = level;
    currentStage = stage;
}

void EnvelopeEffect::addDeclick(float* gains, std::int32_t count) {
    float offset = declickOffset;
    for (std::int32_t i = 0; i < count && offset != 0.0f; ++i) {
        gains[i] = gains[i] + offset;
        offset -= declickStep;
        if (offset <= 0.0f) offset = 0.0f;
    }
    declickOffset = offset;
}

void EnvelopeEffect::noteOn(std::int32_t, float velocity, std::int32_t) {
    velocityGain = std::min(velocity, 1.0f);
    currentStage = EnvelopeStage::attack;
    if (currentLevel > 0.0f) {
        declickOffset = currentLevel;
        declickStep = computeDeclickStep(currentLevel);
    }
    currentLevel = 0.0f;
}

void EnvelopeEffect::noteOff() {
    // Released from the level reached, whatever the stage: a step kept from an earlier
    // release could be 0 (a note-off at silence) and hold the next note for ever.
    computeReleaseStep(currentLevel);
    currentStage = EnvelopeStage::release;
}

} // namespace quorvel
