/*
 * Describes Scalomir, which forces MIDI notes into a key. It has twelve pitch-class switches, a
 * strategy choice and a transpose in whole steps, listed in the effect's parameter order. It is
 * built by hand with reportsParameters set, so every control has an output port reporting the
 * value the effect holds. Each toUnit function reads values through the effect's own functions, so
 * the reported value is the one the effect uses.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/scalomir/ForceToKeyEffect.h"

namespace quorvel::lv2 {

namespace {

// A pitch class is in the scale by the effect's own reading of a switch, both ways.
float toggleOf(float value) {
    // This serves both directions. A value the effect reads as on becomes 1 and any other becomes
    // 0, so a switch only ever takes the values 0 or 1.
    return switchedOn(value) ? 1.0f : 0.0f;
}

// The four strategies at 0, 1/3, 2/3 and 1, each inside its quarter of the range.
float strategyToEffect(float strategy) {
    // Strategy 2 gives 2/3 ≈ 0.667, and strategy 3 gives exactly 1.
    return static_cast<float>(static_cast<double>(strategy) / 3.0);
}
float strategyOf(float value) {
    return static_cast<float>(static_cast<int>(ForceToKeyEffect::strategyOf(value)));
}

// Value x 79 - 39.5 truncated toward zero gives the steps: each whole number of steps sits in
// the middle of the interval that truncates to it, 0 at exactly one half.
float stepsToEffect(float steps) {
    // Steps of 5 give (5 + 0.5 + 39.5) / 79 = 45/79, and 45 − 39.5 = 5.5, which truncates to 5.
    // Steps of −5 give 34/79, and 34 − 39.5 = −5.5, which truncates to −5. Steps of 0 give exactly
    // 39.5 / 79 = 0.5.
    const double middle = steps > 0.0f ? 0.5 : steps < 0.0f ? -0.5 : 0.0;
    return static_cast<float>((static_cast<double>(steps) + middle + 39.5) / 79.0);
}
float stepsOf(float value) {
    return static_cast<float>(ForceToKeyEffect::transposeStepsOf(value));
}

// Every pitch-class switch has this shape. The on argument sets whether the class is in the
// default scale.
constexpr ControlPort pitchClassPort(const char* symbol, const char* name, float on) {
    return {.symbol = symbol,
            .name = name,
            .minimum = 0.0f,
            .maximum = 1.0f,
            .defaultValue = on,
            .kind = ControlKind::toggle,
            .unit = nullptr,
            .scalePoints = {},
            .toEffect = toggleOf,
            .toUnit = toggleOf};
}

// Labels the strategy values 0 to 3 that strategyToEffect spreads over the effect's range.
constexpr ScalePoint kStrategies[] = {
    {0.0f, "None"}, {1.0f, "Up"}, {2.0f, "Down"}, {3.0f, "Nearest Note"}};

// In the effect's parameter order: the naturals, then the sharps.
constexpr ControlPort kControls[] = {pitchClassPort("c", "C", 1.0f),
                                     pitchClassPort("d", "D", 1.0f),
                                     pitchClassPort("e", "E", 1.0f),
                                     pitchClassPort("f", "F", 1.0f),
                                     pitchClassPort("g", "G", 1.0f),
                                     pitchClassPort("a", "A", 1.0f),
                                     pitchClassPort("b", "B", 1.0f),
                                     pitchClassPort("c_sharp", "C#", 0.0f),
                                     pitchClassPort("d_sharp", "D#", 0.0f),
                                     pitchClassPort("f_sharp", "F#", 0.0f),
                                     pitchClassPort("g_sharp", "G#", 0.0f),
                                     pitchClassPort("a_sharp", "A#", 0.0f),
                                     {.symbol = "strategy",
                                      .name = "Note Choice Strategy",
                                      .minimum = 0.0f,
                                      .maximum = 3.0f,
                                      .defaultValue = 3.0f,
                                      .kind = ControlKind::enumeration,
                                      .unit = nullptr,
                                      .scalePoints = kStrategies,
                                      .toEffect = strategyToEffect,
                                      .toUnit = strategyOf},
                                     {.symbol = "transpose",
                                      .name = "Transpose",
                                      .minimum = -39.0f,
                                      .maximum = 39.0f,
                                      .defaultValue = 0.0f,
                                      .kind = ControlKind::integer,
                                      .unit = nullptr,
                                      .scalePoints = {},
                                      .toEffect = stepsToEffect,
                                      .toUnit = stepsOf}};

} // namespace

// Built directly instead of with midiDescription, because this effect reports its parameters.
const PluginDescription& scalomirDescription() {
    static const PluginDescription description{.name = "scalomir",
                                               .label = "Scalomir",
                                               .processesAudio = false,
                                               .reportsParameters = true,
                                               .controls = kControls,
                                               .create = createEffect<ForceToKeyEffect>};
    return description;
}

} // namespace quorvel::lv2
