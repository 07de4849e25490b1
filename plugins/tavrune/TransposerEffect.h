// Tavrune: shifts every note by -128 to +128 semitones and releases each note on the note it
// actually sent, however the shift changed while the note was held.
#pragma once

#include "host/HeldNotes.h"
#include "host/MidiEffect.h"

#include <array>
#include <atomic>

namespace quorvel {

class TransposerEffect : public MidiEffectOf<TransposerEffect> {
public:
    explicit TransposerEffect(HostCallback host);

    // The shift in semitones of a parameter value: -128 at 0.0, 0 at 0.5, +128 at 1.0.
    static std::int32_t shiftOf(float value);

protected:
    void valueToText(std::int32_t index, float value, char* text) override;
    void parameterApplied(std::int32_t index, float value) override;

private:
    friend MidiEffectOf;
    void handleMidiEvent(const MidiEventRecord& event);
    void startNote(const MidiEventRecord& event);
    void endNote(const MidiEventRecord& event);

    std::atomic<std::int32_t> shift{0};
    HeldNotes heldNotes;
};

} // namespace quorvel
