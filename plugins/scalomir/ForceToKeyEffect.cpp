/*
 * Remaps incoming notes onto a scale chosen by twelve pitch-class switches. A strategy decides
 * what happens to notes outside the scale, and a transposition moves notes in scale steps. Each
 * relevant parameter change rebuilds a complete note-to-target table into the unpublished half of
 * a pair and then publishes it. Note-ons read only the published table. HeldNotes remembers which
 * note was sent for each note-on, so the matching note-off ends that note even if the table has
 * changed since. The constructor builds the tables, then fills every program from kPresets.
 */
#include "plugins/scalomir/ForceToKeyEffect.h"

#include "host/Conversions.h"

#include <cstdio>

namespace quorvel {

namespace {

// Parameter order matters elsewhere: indices 0 to 11 are the pitch-class switches, then the
// strategy, then the transposition, whose default of 0.5 decodes to 0 steps.
constexpr ParameterInfo kParameters[] = {{"   C    ", " ", 1.0f},
                                         {"   D    ", " ", 1.0f},
                                         {"   E    ", " ", 1.0f},
                                         {"   F    ", " ", 1.0f},
                                         {"   G    ", " ", 1.0f},
                                         {"   A    ", " ", 1.0f},
                                         {"   B    ", " ", 1.0f},
                                         {"   Cs   ", " ", 0.0f},
                                         {"   Ds   ", " ", 0.0f},
                                         {"   Fs   ", " ", 0.0f},
                                         {"   Gs   ", " ", 0.0f},
                                         {"   As   ", " ", 0.0f},
                                         {"Note Choice Strategy", " ", 0.0f},
                                         {"Transpose", " ", 0.5f}};

// A program's values go in pitch order, C, C sharp, D and so on, then strategy and steps.
constexpr std::int32_t kChromaticOrder[] = {0, 7, 1, 8, 2, 3, 9, 4, 10, 5, 11, 6, 12, 13};

// The 14 here matches the number of entries in kParameters.
constexpr MidiEffectConfig kConfig{
    ForceToKeyEffect::kProgramCount, 14,  kParameters, "Scalomir", "Quorvel Scalomir", "Quorvel",
    fourCharacters("Qz01"),          110, false,       false,      kChromaticOrder};

struct ScalePreset {
    const char* name;
    // One character per pitch class from C to B: 'x' in the scale, '.' not.
    const char* pitchClasses;
};

constexpr ScalePreset kPresets[ForceToKeyEffect::kProgramCount] = {
    {"C Major", "x.x.xx.x.x.x"},  {"D Major", ".xx.x.xx.x.x"},
    {"E Major", ".x.xx.x.xx.x"},  {"F Major", "x.x.xx.x.xx."},
    {"G Major", "x.x.x.xx.x.x"},  {"A Major", ".xx.x.x.xx.x"},
    {"B Major", ".x.xx.x.x.xx"},  {"C# Major/Db Major", "xx.x.xx.x.x."},
    {"Eb Major", "x.xx.x.xx.x."}, {"F# Major/Gb Major", ".x.x.xx.x.xx"},
    {"Ab Major", "xx.x.x.xx.x."}, {"Bb Major", "x.xx.x.x.xx."},
    {"A Minor", "x.x.xx.x.x.x"},  {"B Minor", ".xx.x.xx.x.x"},
    {"C# Minor", ".x.xx.x.xx.x"}, {"D Minor", "x.x.xx.x.xx."},
    {"E Minor", "x.x.x.xx.x.x"},  {"F# Minor", ".xx.x.x.xx.x"},
    {"G# Minor", ".x.xx.x.x.xx"}, {"Bb Minor", "xx.x.xx.x.x."},
    {"C Minor", "x.xx.x.xx.x."},  {"D# Minor/Eb Minor", ".x.x.xx.x.xx"},
    {"F Minor", "xx.x.x.xx.x."},  {"G Minor", "x.xx.x.x.xx."}};

// Maps a parameter index to the pitch class it switches, and is used both to read preset strings
// and to fill the scale.
constexpr std::int32_t kPitchClassOfIndex[ForceToKeyEffect::kPitchClassCount] = {
    0, 2, 4, 5, 7, 9, 11, 1, 3, 6, 8, 10};

} // namespace

// setTransposeSteps also builds the tables once, so they are valid even when loadPresets returns
// early.
ForceToKeyEffect::ForceToKeyEffect(HostCallback host) : MidiEffectOf(host, kConfig) {
    setTransposeSteps(transposeStepsOf(kParameters[kTransposeIndex].defaultValue));
    loadPresets();
}

void ForceToKeyEffect::loadPresets() {
    // Without a usable program store no presets are written, and the constructor's tables stay in
    // force.
    if (!programStore().valid()) return;
    // The tables follow only the values in force at the end, so they are built once then.
    tablesDeferred = true;
    // From the last program down, so program 0 is current at the end.
    for (std::int32_t program = kProgramCount - 1; program >= 0; --program) {
        selectProgram(program);
        const ScalePreset& preset = kPresets[program];
        for (std::int32_t index = 0; index < kPitchClassCount; ++index)
            applyParameter(index, preset.pitchClasses[pitchClassOf(index)] == 'x' ? 1.0f : 0.0f);
        // A value of 1.0 selects the nearest-note strategy, and the 0.5 on the next line decodes
        // to 0 steps.
        applyParameter(kStrategyIndex, 1.0f);
        applyParameter(kTransposeIndex, 0.5f);
        renameProgram(preset.name);
    }
    tablesDeferred = false;
    // One build now covers every value applied while building was deferred.
    rebuildTables();
}

// Splits 0..1 into four equal bands; a value exactly on a boundary falls into the higher band.
NoteChoiceStrategy ForceToKeyEffect::strategyOf(float value) {
    if (value >= 0.75f) return NoteChoiceStrategy::twoSided;
    if (value >= 0.5f) return NoteChoiceStrategy::down;
    if (value >= 0.25f) return NoteChoiceStrategy::up;
    return NoteChoiceStrategy::none;
}

std::int32_t ForceToKeyEffect::transposeStepsOf(float value) {
    // Example: 0.5 × 79 − 39.5 = 0, so 0 steps; 1.0 gives 39.5, which truncates to 39; 0.0 gives
    // −39.5, which truncates to −39.
    return truncateInRange(static_cast<double>(value) * 79.0 - 39.5, -39, 39, 0);
}

std::int32_t ForceToKeyEffect::pitchClassOf(std::int32_t index) {
    return kPitchClassOfIndex[index];
}

void ForceToKeyEffect::valueToText(std::int32_t index, float value, char* text) {
    if (index < kPitchClassCount) {
        copyText(text, switchedOn(value) ? "on" : "off", kNameCapacity);
        return;
    }
    if (index == kStrategyIndex) {
        constexpr const char* kStrategyTexts[] = {"None", "Up", "Down", "Nearest Note"};
        copyText(text, kStrategyTexts[static_cast<int>(strategyOf(value))], kNameCapacity);
        return;
    }
    // Every index that is neither a pitch class nor the strategy is shown as a step count.
    char scratch[16];
    std::snprintf(scratch, sizeof scratch, "%d", static_cast<int>(transposeStepsOf(value)));
    copyText(text, scratch, kNameCapacity);
}

void ForceToKeyEffect::parameterApplied(std::int32_t index, float value) {
    // While presets load, only the step count is kept up to date, because buildTable reads it from
    // steps rather than from the parameter.
    if (tablesDeferred) {
        if (index == kTransposeIndex)
            steps.store(transposeStepsOf(value), std::memory_order_relaxed);
        return;
    }
    if (index == kTransposeIndex) {
        setTransposeSteps(transposeStepsOf(value));
    } else {
        rebuildTables();
    }
}

void ForceToKeyEffect::setTransposeSteps(std::int32_t count) {
    steps.store(count, std::memory_order_relaxed);
    rebuildTables();
}

void ForceToKeyEffect::rebuildTables() {
    // The request count and the building flag are sequentially consistent, so a request and
    // the builder's last look at the count cannot pass each other unseen.
    buildsRequested.fetch_add(1);
    // Only the thread that flips building from false to true builds; any other thread's request is
    // counted and picked up by that builder.
    while (!building.exchange(true)) {
        std::uint32_t seen;
        do {
            seen = buildsRequested.load();
            // The spare slot is the one not published, so a build never writes the table that
            // note-ons are reading.
            const std::size_t spare = 1 - published.load(std::memory_order_relaxed);
            buildTable(tables[spare]);
            // The release store makes the filled table visible before any reader that loads
            // published can see the new slot.
            published.store(spare, std::memory_order_release);
        } while (buildsRequested.load() != seen);
        building.store(false);
        // A change made after the last look but before the release found this thread still
        // building and left: build once more for it.
        if (buildsRequested.load() == seen) return;
    }
}

namespace {

// The scale as a sorted list of its notes, and for every note how many scale notes lie below
// it, so a note's neighbours and the note k scale steps away are found by index.
struct ScaleIndex {
    std::array<std::int16_t, kNoteCount> notes{};
    std::int32_t count = 0;
    std::array<std::int32_t, kNoteCount> below{};
    std::array<bool, kNoteCount> member{};

    // Scale notes above n start at this index of notes.
    std::int32_t firstAbove(std::int32_t n) const { return below[n] + (member[n] ? 1 : 0); }
    // Positions off either end of the scale yield kNoNote, which makes startNote drop the note.
    std::int16_t at(std::int64_t position) const {
        return position >= 0 && position < count ? notes[static_cast<std::size_t>(position)]
                                                 : ForceToKeyEffect::kNoNote;
    }
};

// Scale members, and every note under the none strategy, pass through unchanged. Otherwise the
// next scale note up or down is picked; with an empty scale both neighbours are kNoNote.
std::int16_t chooseNote(const ScaleIndex& scale, std::int32_t n, NoteChoiceStrategy strategy) {
    if (scale.member[n] || strategy == NoteChoiceStrategy::none)
        return static_cast<std::int16_t>(n);
    const std::int16_t above = scale.at(scale.firstAbove(n));
    const std::int16_t below = scale.at(static_cast<std::int64_t>(scale.below[n]) - 1);
    switch (strategy) {
    case NoteChoiceStrategy::up:
        return above;
    case NoteChoiceStrategy::down:
        return below;
    default:
        if (above == ForceToKeyEffect::kNoNote) return below;
        if (below == ForceToKeyEffect::kNoNote) return above;
        // The nearer neighbour; at equal distance the lower one.
        return above - n < n - below ? above : below;
    }
}

} // namespace

void ForceToKeyEffect::buildTable(NoteTable& table) const {
    bool pitchClassOn[kPitchClassCount];
    for (std::int32_t index = 0; index < kPitchClassCount; ++index)
        pitchClassOn[pitchClassOf(index)] = switchedOn(workingValue(index));
    ScaleIndex scale;
    for (std::int32_t note = 0; note < kNoteCount; ++note) {
        // The count is taken before the note is added, so for a member this value is its own index
        // in notes.
        scale.below[note] = scale.count;
        scale.member[note] = pitchClassOn[note % kPitchClassCount];
        if (scale.member[note]) scale.notes[scale.count++] = static_cast<std::int16_t>(note);
    }
    const NoteChoiceStrategy strategy = strategyOf(workingValue(kStrategyIndex));
    const std::int64_t k = steps.load(std::memory_order_relaxed);
    for (std::int32_t note = 0; note < kNoteCount; ++note) {
        std::int16_t target = chooseNote(scale, note, strategy);
        // For a member at index i, firstAbove is i + 1, so this lands on i + k, which is k scale
        // steps up. For a non-member, this lands on the k-th scale note above it.
        if (target != kNoNote && k > 0) target = scale.at(scale.firstAbove(target) + k - 1);
        // For a member at index i, this gives i + k. For a non-member, below − 1 is the nearest
        // scale note under it, so k = −1 lands on that note.
        if (target != kNoNote && k < 0) target = scale.at(scale.below[target] + k);
        const auto at = static_cast<std::size_t>(note);
        table.inScale[at].store(scale.member[note], std::memory_order_relaxed);
        table.targets[at].store(target, std::memory_order_relaxed);
    }
}

void ForceToKeyEffect::handleMidiEvent(const MidiEventRecord& event) {
    // Note-ons and note-offs are remapped; every other message is shown to heldNotes first, then
    // passed on.
    if (isNoteOn(event)) {
        startNote(event);
        return;
    }
    if (isNoteOff(event)) {
        endNote(event);
        return;
    }
    heldNotes.forgetOnPanic(event);
    passCommonMessage(event);
}

void ForceToKeyEffect::startNote(MidiEventRecord event) {
    // A note that heldNotes reports as already sounding is dropped, so it is neither remapped nor
    // sent.
    if (heldNotes.sounding(event)) return;
    // The mask keeps the index within 0..127 whatever data1 holds.
    const std::int16_t target =
        publishedTable().targets[static_cast<std::size_t>(event.data1 & 0x7F)].load(
            std::memory_order_relaxed);
    if (target == kNoNote) return;
    // The sent note is recorded before sending, so the later note-off can find it.
    heldNotes.start(event, static_cast<std::uint8_t>(target));
    event.data1 = static_cast<std::uint8_t>(target);
    sendMidiEvent(event);
}

void ForceToKeyEffect::endNote(MidiEventRecord event) {
    // Ends the note that was actually sent rather than looking it up again in a table that may
    // have changed.
    const int sent = heldNotes.end(event);
    if (sent == HeldNotes::kNotHeld) return;
    event.data1 = static_cast<std::uint8_t>(sent);
    sendMidiEvent(event);
}

} // namespace quorvel
