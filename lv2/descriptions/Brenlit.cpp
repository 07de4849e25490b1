/*
 * Describes Brenlit, a MIDI plug-in with three whole-number controls from 0 to 127 stored as data
 * bytes. The controller control labels its 128 settings with the plug-in's own controller names.
 */
#include "lv2/descriptions/ControllerScalePoints.h"
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/brenlit/ControllerNames.h"
#include "plugins/brenlit/ControllerRangeFilterEffect.h"

namespace quorvel::lv2 {

const PluginDescription& brenlitDescription() {
    // This table is static so that the labels outlive the description, whose controller span
    // points into it.
    static const ControllerScalePoints names(
        [](std::int32_t number, char* text, std::size_t capacity) {
            controllerName(number, text, capacity);
        });
    static const ControlPort controls[] = {
        dataBytePort("lower", "Lower Limit", 0.0f, nullptr),
        dataBytePort("upper", "Upper Limit", 127.0f, nullptr),
        dataBytePort("controller", "Controller", 0.0f, nullptr, names.all())};
    static const PluginDescription description =
        midiDescription<ControllerRangeFilterEffect>("brenlit", "Brenlit", controls);
    return description;
}

} // namespace quorvel::lv2
