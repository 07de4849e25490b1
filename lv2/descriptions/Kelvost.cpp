/*
 * Describes Kelvost, a MIDI plug-in with two data-byte limits, left and right, from 0 to 127,
 * which by default span the whole range.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/kelvost/VelocityRangeFilterEffect.h"

namespace quorvel::lv2 {

namespace {

constexpr ControlPort kControls[] = {dataBytePort("left", "Left Limit", 0.0f, nullptr),
                                     dataBytePort("right", "Right Limit", 127.0f, nullptr)};

} // namespace

const PluginDescription& kelvostDescription() {
    static const PluginDescription description =
        midiDescription<VelocityRangeFilterEffect>("kelvost", "Kelvost", kControls);
    return description;
}

} // namespace quorvel::lv2
