/*
 * Describes Valdrin, a MIDI plug-in with two data-byte note limits, left and right, in MIDI-note
 * units. By default they span the whole range from 0 to 127.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/valdrin/NoteRangeFilterEffect.h"

namespace quorvel::lv2 {

namespace {

constexpr ControlPort kControls[] = {dataBytePort("left", "Left Limit", 0.0f, "midiNote"),
                                     dataBytePort("right", "Right Limit", 127.0f, "midiNote")};

} // namespace

const PluginDescription& valdrinDescription() {
    static const PluginDescription description =
        midiDescription<NoteRangeFilterEffect>("valdrin", "Valdrin", kControls);
    return description;
}

} // namespace quorvel::lv2
