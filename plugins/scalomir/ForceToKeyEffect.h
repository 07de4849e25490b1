// Scalomir: keeps played notes inside a scale of switched-on pitch classes, moves notes
// outside it onto the scale by one of four strategies, transposes by scale steps, and
// releases each note on the note it actually sent.
#pragma once

#include "host/HeldNotes.h"
#include "host/MidiEffect.h"

#include <array>
#include <atomic>

namespace quorvel {

enum class NoteChoiceStrategy { none, up, down, twoSided };

class ForceToKeyEffect : public MidiEffectOf<ForceToKeyEffect> {
public:
    static constexpr std::int32_t kProgramCount = 24;
    static constexpr std::int32_t kPitchClassCount = 12;
    static constexpr std::int32_t kStrategyIndex = 12;
    static constexpr std::int32_t kTransposeIndex = 13;
    // What the note table holds for a note-on that finds no note.
    static constexpr std::int16_t kNoNote = -1;

    explicit ForceToKeyEffect(HostCallback host);

    static NoteChoiceStrategy strategyOf(float value);
    // Scale steps of a transposition value: -39 at 0.0, 0 around 0.5, +39 at 1.0.
    static std::int32_t transposeStepsOf(float value);
    // The pitch class (0 = C to 11 = B) a parameter index switches; indices 0 to 11 only.
    static std::int32_t pitchClassOf(std::int32_t index);

    // Any thread: the step count in use, which the editor may set apart from parameter 13.
    void setTransposeSteps(std::int32_t steps);
    std::int32_t transposeSteps() const { return steps.load(std::memory_order_relaxed); }
    // Any thread: whether the scale in force holds a note (0 to 127).
    bool inScale(std::int32_t note) const {
        return publishedTable().inScale[static_cast<std::size_t>(note)].load(
            std::memory_order_relaxed);
    }

protected:
    void valueToText(std::int32_t index, float value, char* text) override;
    void parameterApplied(std::int32_t index, float value) override;

private:
    // The scale and what every note-on becomes under one setting of scale, strategy and
    // transposition, so that handling a note costs one lookup however far its scale note is.
    // Its entries are atomic because a reader may still hold a table that is being rebuilt.
    struct NoteTable {
        std::array<std::atomic<bool>, kNoteCount> inScale{};
        std::array<std::atomic<std::int16_t>, kNoteCount> targets{};
    };

    void loadPresets();
    // Any thread (the host's automation, a program change on the processing thread, the
    // editor): builds the table of the values in force beside the one in use and publishes it
    // in one step. Without a lock: a thread that finds another one building leaves its change
    // to that one, which builds again until it has seen every change made meanwhile.
    void rebuildTables();
    void buildTable(NoteTable& table) const;
    const NoteTable& publishedTable() const {
        return tables[published.load(std::memory_order_acquire)];
    }
    friend MidiEffectOf;
    void handleMidiEvent(const MidiEventRecord& event);
    void startNote(MidiEventRecord event);
    void endNote(MidiEventRecord event);

    std::atomic<std::int32_t> steps{0};
    // While the presets load in the constructor, the tables wait for the last values.
    bool tablesDeferred = false;
    std::array<NoteTable, 2> tables{};
    std::atomic<std::size_t> published{0};
    std::atomic<std::uint32_t> buildsRequested{0};
    std::atomic<bool> building{false};
    HeldNotes heldNotes;
};

} // namespace quorvel
