/*
 * Describes Tavrune, a MIDI transposer with one integer semitone control from −128 to +128, which
 * the effect reads in 256 steps.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/tavrune/TransposerEffect.h"

namespace quorvel::lv2 {

namespace {

// Semitones -128 to +128: 256 steps from -128 upwards, +128 at the top.
float semitonesToEffect(float semitones) {
    // Adding 128 makes −128 step 0, which gives 0.5 / 256. Zero semitones gives 128.5 / 256 ≈
    // 0.502. +128 becomes step 256, which stepMiddle turns into exactly 1.
    return stepMiddle(semitones + 128.0f, 256.0);
}
float semitonesOf(float value) {
    // The effect's own reading of the shift is reported in semitones.
    return static_cast<float>(TransposerEffect::shiftOf(value));
}

constexpr ControlPort kControls[] = {{.symbol = "semitones",
                                      .name = "Semitone",
                                      .minimum = -128.0f,
                                      .maximum = 128.0f,
                                      .defaultValue = 0.0f,
                                      .kind = ControlKind::integer,
                                      .unit = "semitone12TET",
                                      .scalePoints = {},
                                      .toEffect = semitonesToEffect,
                                      .toUnit = semitonesOf}};

} // namespace

const PluginDescription& tavruneDescription() {
    static const PluginDescription description =
        midiDescription<TransposerEffect>("tavrune", "Tavrune", kControls);
    return description;
}

} // namespace quorvel::lv2
