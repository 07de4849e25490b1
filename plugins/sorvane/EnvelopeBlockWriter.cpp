// Sorvane's blocks: the envelope's gains for a block's frames, applied to the stereo input and
// added to or written over the output.
#include "plugins/sorvane/EnvelopeEffect.h"

#include <algorithm>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace quorvel {

namespace {

// Gains are worked out this many frames at a time, in a stack buffer.
constexpr std::int32_t kGainChunk = 128;

enum class Mix { add, replace };

// Multiplies the input by the gains and the velocity, in that order, and adds the result to
// the output or replaces it. The host may reuse one buffer for input and output, so each group
// of frames is read before it is written. Four frames go at once in every build, whatever the
// optimisation level: each lane does the same two multiplications as one frame on its own.
template <Mix mix> struct StereoWriter {
    float* const* inputs;
    float* const* outputs;
    float velocityGain;

    static void put(float& out, float value) {
        if constexpr (mix == Mix::add)
            out += value;
        else
            out = value;
    }
#if defined(__SSE__)
    static void put(float* out, __m128 value) {
        if constexpr (mix == Mix::add) value = _mm_add_ps(_mm_loadu_ps(out), value);
        _mm_storeu_ps(out, value);
    }
#endif

    void withGains(std::int32_t first, std::int32_t count, const float* gains) const {
        apply(first, count, VaryingGain{gains});
    }
    void withGain(std::int32_t first, std::int32_t count, float gain) const {
        apply(first, count, ConstantGain{gain});
    }

private:
    // A gain per frame from a block's computed gains, or one gain for a held stretch.
    struct VaryingGain {
        const float* gains;
        float at(std::int32_t i) const { return gains[i]; }
#if defined(__SSE__)
        __m128 four(std::int32_t i) const {
            return _mm_loadu_ps(gains + i);
        }
#endif
    };
    struct ConstantGain {
        float gain;
        float at(std::int32_t) const { return gain; }
#if defined(__SSE__)
        __m128 four(std::int32_t) const {
            return _mm_set1_ps(gain);
        }
#endif
    };

    template <class Gain>
    void apply(std::int32_t first, std::int32_t count, const Gain& gain) const {
        const float* inLeft = inputs[0] + first;
        const float* inRight = inputs[1] + first;
        float* outLeft = outputs[0] + first;
        float* outRight = outputs[1] + first;
        std::int32_t i = 0;
#if defined(__SSE__)
        const __m128 velocity = _mm_set1_ps(velocityGain);
        for (; i + 4 <= count; i += 4) {
            const __m128 gains = gain.four(i);
            const __m128 a = _mm_mul_ps(_mm_loadu_ps(inLeft + i), gains);
            const __m128 b = _mm_mul_ps(_mm_loadu_ps(inRight + i), gains);
            put(outLeft + i, _mm_mul_ps(a, velocity));
            put(outRight + i, _mm_mul_ps(b, velocity));
        }
#endif
        for (; i < count; ++i) {
            const float a = inLeft[i] * gain.at(i);
            const float b = inRight[i] * gain.at(i);
            put(outLeft[i], a * velocityGain);
            put(outRight[i], b * velocityGain);
        }
    }
};

} // namespace

template <class Writer> void EnvelopeEffect::render(std::int32_t frames, const Writer& writer) {
    if (frames <= 0) return;
    // Parameters move between blocks on this thread; one set from another thread during a
    // block is taken up with the next block. The plain load spares most blocks a locked
    // exchange.
    if (stepsStale.load(std::memory_order_relaxed) &&
        stepsStale.exchange(false, std::memory_order_relaxed)) {
        computeSteps();
    }
    const float sustain = workingValue(kSustain);
    std::int32_t done = 0;
    while (done < frames) {
        if (declickOffset == 0.0f && levelHeld(sustain)) {
            writer.withGain(done, frames - done, currentLevel);
            return;
        }
        float gains[kGainChunk];
        const std::int32_t count = std::min(kGainChunk, frames - done);
        fillLevels(gains, count, sustain);
        if (declickOffset != 0.0f) addDeclick(gains, count);
        writer.withGains(done, count, gains);
        done += count;
    }
}

StereoSample EnvelopeEffect::processSample(float left, float right) {
    float* inputs[] = {&left, &right};
    StereoSample sample{};
    float* outputs[] = {&sample.left, &sample.right};
    render(1, StereoWriter<Mix::replace>{inputs, outputs, velocityGain});
    return sample;
}

void EnvelopeEffect::processAccumulating(float** inputs, float** outputs, std::int32_t frames) {
    render(frames, StereoWriter<Mix::add>{inputs, outputs, velocityGain});
}

void EnvelopeEffect::processOverwriting(float** inputs, float** outputs, std::int32_t frames) {
    render(frames, StereoWriter<Mix::replace>{inputs, outputs, velocityGain});
}

} // namespace quorvel
