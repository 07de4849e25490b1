#include "plugins/gavorn/VelocityAmpEditor.h"

#include <cstdio>

namespace quorvel {

namespace {

// The number typed is the gain itself.
double fromTyped(double gain) {
    return gain * 0.25;
}

void gainText(float value, char* text) {
    std::snprintf(text, kFieldTextCapacity, "%.3f", static_cast<double>(value * 4.0f));
}

constexpr SliderFieldLayout kLayout{
    .centredSlider = false,
    .sliderDefault = 0.25f, // a gain of 1
    .fieldRect = {135, 10, 175, 28},
    .captionRect = {10, 10, 130, 28},
    .caption = "Velocity Amplification :",
    .sliderSteps = 0, // continuous
    .sliderStep = 0.0f,
    .positionOf = nullptr,
    .fromTyped = fromTyped,
    .fieldText = gainText,
};

} // namespace

VelocityAmpEditor::VelocityAmpEditor(VelocityAmpEffect* effect)
    : SliderFieldEditor(effect, kLayout) {}

} // namespace quorvel
