/*
 * Describes Sorvane, an envelope on stereo audio that reports its parameters. Attack, decay and
 * release are fractions from 0 to 1 that pass to the effect unchanged. The sustain level in
 * decibels becomes a linear gain. A segment time of 1 to 10 seconds sets the scale those three
 * fractions are taken of.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/sorvane/EnvelopeEffect.h"

namespace quorvel::lv2 {

namespace {

// The sustain level in decibels; the bottom of the range is silence.
constexpr float kSilentDecibels = -90.0f;

float decibelsToEffect(float decibels) {
    // At or below −90 dB the gain is exactly 0 instead of 10^−4.5. The default of −6.0206 dB gives
    // 10^−0.30103 ≈ 0.5.
    if (decibels <= kSilentDecibels) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}
float decibelsOf(float value) {
    // The negated test sends NaN, 0 and negative values to −90 dB, where log10 would give NaN or
    // minus infinity. The max call puts gains below about 3.2e-5 at −90 as well.
    if (!(value > 0.0f)) return kSilentDecibels;
    return std::max(kSilentDecibels,
                    static_cast<float>(20.0 * std::log10(static_cast<double>(value))));
}

// The segment scale in seconds, 1 to 10.
float secondsToEffect(float seconds) {
    // 1 s gives 0, the default of 5 s gives 4/9 ≈ 0.444, and 10 s gives 1.
    return (seconds - 1.0f) / 9.0f;
}
// The effect's own reading of the parameter is reported as the time in seconds.
float secondsOf(float value) {
    return EnvelopeEffect::segmentMultiplierOf(value);
}

// Attack, decay and release share this shape: they default to full value and their values pass
// through unconverted in both directions.
constexpr ControlPort fractionPort(const char* symbol, const char* name) {
    return {.symbol = symbol,
            .name = name,
            .minimum = 0.0f,
            .maximum = 1.0f,
            .defaultValue = 1.0f,
            .kind = ControlKind::continuous,
            .unit = "coef",
            .scalePoints = {},
            .toEffect = identity,
            .toUnit = identity};
}

// In the effect's parameter order; attack, decay and release are fractions of the segment
// scale.
constexpr ControlPort kControls[] = {fractionPort("attack", "Attack"),
                                     fractionPort("decay", "Decay"),
                                     {.symbol = "sustain",
                                      .name = "Sustain",
                                      .minimum = kSilentDecibels,
                                      .maximum = 0.0f,
                                      .defaultValue = -6.0206f,
                                      .kind = ControlKind::continuous,
                                      .unit = "db",
                                      .scalePoints = {},
                                      .toEffect = decibelsToEffect,
                                      .toUnit = decibelsOf},
                                     fractionPort("release", "Release"),
                                     {.symbol = "segment_time",
                                      .name = "Segment Time",
                                      .minimum = 1.0f,
                                      .maximum = 10.0f,
                                      .defaultValue = 5.0f,
                                      .kind = ControlKind::continuous,
                                      .unit = "s",
                                      .scalePoints = {},
                                      .toEffect = secondsToEffect,
                                      .toUnit = secondsOf}};

} // namespace

const PluginDescription& sorvaneDescription() {
    static const PluginDescription description{.name = "sorvane",
                                               .label = "Sorvane",
                                               .processesAudio = true,
                                               .reportsParameters = true,
                                               .controls = kControls,
                                               .create = createEffect<EnvelopeEffect>};
    return description;
}

} // namespace quorvel::lv2
