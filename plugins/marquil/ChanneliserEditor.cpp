#include "plugins/marquil/ChanneliserEditor.h"

#include <cstdio>

namespace quorvel {

namespace {

// 16 slider positions, k / 15: position k selects channel k + 1.
std::int32_t positionOf(float value) {
    return ChanneliserEffect::channelOf(value);
}

// Typing n selects channel n.
double fromTyped(double channel) {
    return (channel - 1.0) / 15.0;
}

// The channel the plug-in really sends on, "1" to "16".
void channelText(float value, char* text) {
    std::snprintf(text, kFieldTextCapacity, "%d", ChanneliserEffect::channelOf(value) + 1);
}

constexpr SliderFieldLayout kLayout{
    .centredSlider = false,
    .sliderDefault = 0.5f,
    .fieldRect = {100, 10, 140, 28},
    .captionRect = {10, 10, 95, 28},
    .caption = "Make Channel :",
    .sliderSteps = 15,
    .sliderStep = 0.06666667f,
    .positionOf = positionOf,
    .fromTyped = fromTyped,
    .fieldText = channelText,
};

} // namespace

ChanneliserEditor::ChanneliserEditor(ChanneliserEffect* effect)
    : SliderFieldEditor(effect, kLayout) {}

} // namespace quorvel
