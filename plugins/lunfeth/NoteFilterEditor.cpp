#include "plugins/lunfeth/NoteFilterEditor.h"

#include <cstdio>

namespace quorvel {

namespace {

// 128 slider positions, k / 127: position k chooses note k, 0 lets every note through.
std::int32_t positionOf(float value) {
    const std::int32_t note = NoteFilterEffect::chosenNoteOf(value);
    return note == NoteFilterEffect::kAllNotes ? 0 : note;
}

double fromTyped(double note) {
    return note / 127.0;
}

// The note the filter really lets through: "all" only at 0.0, where every note passes; 1 / 127
// already chooses note 1.
void noteText(float value, char* text) {
    const std::int32_t note = NoteFilterEffect::chosenNoteOf(value);
    if (note == NoteFilterEffect::kAllNotes)
        std::snprintf(text, kFieldTextCapacity, "all");
    else
        std::snprintf(text, kFieldTextCapacity, "%d", note);
}

constexpr SliderFieldLayout kLayout{
    .centredSlider = false,
    .sliderDefault = 0.5f,
    .fieldRect = {90, 10, 130, 28},
    .captionRect = {10, 10, 85, 28},
    .caption = "Note to Filter :",
    .sliderSteps = 127,
    .sliderStep = 0.007874016f,
    .positionOf = positionOf,
    .fromTyped = fromTyped,
    .fieldText = noteText,
};

} // namespace

NoteFilterEditor::NoteFilterEditor(NoteFilterEffect* effect) : SliderFieldEditor(effect, kLayout) {}

} // namespace quorvel
