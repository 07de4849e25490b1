/*
 * Describes Pellix, a MIDI plug-in that maps one controller to another. Its two integer controls
 * from 0 to 127 are labelled by the effect's controller names.
 */
#include "lv2/descriptions/ControllerScalePoints.h"
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/pellix/ControllerMapperEffect.h"

namespace quorvel::lv2 {

namespace {

// The controller number is the integer part of value x 127.
float controllerToEffect(float number) {
    // Controller 7 gives 7.5 / 127 ≈ 0.059, which times 127 truncates back to 7. Controller 127
    // reaches stepMiddle's top and gives exactly 1.
    return stepMiddle(number, 127.0);
}
float controllerOf(float value) {
    return static_cast<float>(ControllerMapperEffect::controllerOf(value));
}

} // namespace

const PluginDescription& pellixDescription() {
    // A single static label table serves both controls and keeps their spans valid.
    static const ControllerScalePoints names(
        [](std::int32_t number, char* text, std::size_t capacity) {
            std::snprintf(text, capacity, "%s", ControllerMapperEffect::controllerName(number));
        });
    static const ControlPort controls[] = {
        midiNumberPort("cc_in", "CC in", 0.0f, nullptr, names.all(), controllerToEffect,
                       controllerOf),
        midiNumberPort("cc_out", "CC out", 0.0f, nullptr, names.all(), controllerToEffect,
                       controllerOf)};
    static const PluginDescription description =
        midiDescription<ControllerMapperEffect>("pellix", "Pellix", controls);
    return description;
}

} // namespace quorvel::lv2
