#include "plugins/tavrune/TransposerEditor.h"

#include <cstdio>

namespace quorvel {

namespace {

// 256 slider positions, k / 255: the middle positions 127 and 128 give shifts -1 and 0, the
// last one +128 (no position gives +127).
std::int32_t positionOf(float value) {
    return TransposerEffect::shiftOf(value) + 128;
}

// The number typed is the shift: -128 at 0.0, +128 at 1.0.
double fromTyped(double semitones) {
    return (semitones + 128.0) * 0.00390625;
}

void shiftText(float value, char* text) {
    std::snprintf(text, kFieldTextCapacity, "%d", TransposerEffect::shiftOf(value));
}

constexpr SliderFieldLayout kLayout{
    .centredSlider = true,
    .sliderDefault = 0.505f, // stepped to 128 / 255, no shift
    .fieldRect = {85, 10, 125, 28},
    .captionRect = {10, 10, 80, 28},
    .caption = "Semitones :",
    .sliderSteps = 255,
    .sliderStep = 0.003921569f,
    .positionOf = positionOf,
    .fromTyped = fromTyped,
    .fieldText = shiftText,
};

} // namespace

TransposerEditor::TransposerEditor(TransposerEffect* effect) : SliderFieldEditor(effect, kLayout) {}

} // namespace quorvel
