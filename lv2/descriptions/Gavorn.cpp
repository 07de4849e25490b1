/*
 * Describes Gavorn, a MIDI plug-in with one continuous gain control from 0 to 4. The effect holds
 * a quarter of the gain.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/gavorn/VelocityAmpEffect.h"

namespace quorvel::lv2 {

namespace {

// Maps the gain range 0 to 4 onto the effect's 0 to 1. For example, the default gain of 1 gives
// 0.25, and gainOf turns 0.25 back into 1.
float gainToEffect(float gain) {
    return gain * 0.25f;
}
float gainOf(float value) {
    return value * 4.0f;
}

constexpr ControlPort kControls[] = {{.symbol = "amp",
                                      .name = "Amp",
                                      .minimum = 0.0f,
                                      .maximum = 4.0f,
                                      .defaultValue = 1.0f,
                                      .kind = ControlKind::continuous,
                                      .unit = "coef",
                                      .scalePoints = {},
                                      .toEffect = gainToEffect,
                                      .toUnit = gainOf}};

} // namespace

const PluginDescription& gavornDescription() {
    static const PluginDescription description =
        midiDescription<VelocityAmpEffect>("gavorn", "Gavorn", kControls);
    return description;
}

} // namespace quorvel::lv2
