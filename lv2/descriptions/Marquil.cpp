/*
 * Describes Marquil, a MIDI plug-in with one integer channel control numbered 1 to 16, while the
 * effect counts channels from 0.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/marquil/ChanneliserEffect.h"

namespace quorvel::lv2 {

namespace {

// Channel 1 to 16 in the middle of its 1/16 step.
float channelToEffect(float channel) {
    // Channel 1 gives 0.5 / 16 = 0.03125, and channel 16 gives 15.5 / 16 = 0.96875.
    return stepMiddle(channel - 1.0f, 16.0);
}
float channelOf(float value) {
    // Adds one to the effect's channel number, which counts from 0.
    return static_cast<float>(ChanneliserEffect::channelOf(value) + 1);
}

constexpr ControlPort kControls[] = {{.symbol = "channel",
                                      .name = "Channel",
                                      .minimum = 1.0f,
                                      .maximum = 16.0f,
                                      .defaultValue = 1.0f,
                                      .kind = ControlKind::integer,
                                      .unit = nullptr,
                                      .scalePoints = {},
                                      .toEffect = channelToEffect,
                                      .toUnit = channelOf}};

} // namespace

const PluginDescription& marquilDescription() {
    static const PluginDescription description =
        midiDescription<ChanneliserEffect>("marquil", "Marquil", kControls);
    return description;
}

} // namespace quorvel::lv2
