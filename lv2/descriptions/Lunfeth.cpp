/*
 * Describes Lunfeth, a MIDI plug-in with one integer note control from 0 to 127. The value 0,
 * labelled "all", stands for every note rather than for note 0.
 */
#include "lv2/descriptions/UnitConversions.h"
#include "plugins/lunfeth/NoteFilterEffect.h"

namespace quorvel::lv2 {

namespace {

// Note 1 to 127 in the middle of its 1/128 step; 0 is the value 0, which lets every note pass.
float noteToEffect(float note) {
    // Note 60 gives (60 + 0.5) / 128 ≈ 0.473. Note 0, or anything below it, gives exactly 0.
    return note <= 0.0f ? 0.0f : stepMiddle(note, 128.0);
}
float noteOf(float value) {
    // The effect's own reading decides which note a value means. Its all-notes answer comes back
    // as the control's 0.
    const std::int32_t note = NoteFilterEffect::chosenNoteOf(value);
    return note == NoteFilterEffect::kAllNotes ? 0.0f : static_cast<float>(note);
}

constexpr ScalePoint kAllNotes[] = {{0.0f, "all"}};

constexpr ControlPort kControls[] = {{.symbol = "note",
                                      .name = "Note",
                                      .minimum = 0.0f,
                                      .maximum = 127.0f,
                                      .defaultValue = 0.0f,
                                      .kind = ControlKind::integer,
                                      .unit = "midiNote",
                                      .scalePoints = kAllNotes,
                                      .toEffect = noteToEffect,
                                      .toUnit = noteOf}};

} // namespace

const PluginDescription& lunfethDescription() {
    static const PluginDescription description =
        midiDescription<NoteFilterEffect>("lunfeth", "Lunfeth", kControls);
    return description;
}

} // namespace quorvel::lv2
