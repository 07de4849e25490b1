/*
 * Builds the one-parameter flat panel and routes both of its controls through the effect. open
 * reads parameter 0 and makes the slider, the field and the caption, skipping any that cannot be
 * allocated. onValueChange turns a slider position or typed text into a parameter value, applies
 * it, and then shows what the effect holds in both controls. A stepped slider quantises its
 * positions with sliderStep and answers arrow keys through stepFrom.
 */
#include "controls/SliderFieldEditor.h"

#include "controls/BarSlider.h"
#include "controls/CentredBarSlider.h"
#include "controls/ColouredFrame.h"
#include "controls/EntryField.h"
#include "controls/TextLabel.h"
#include "host/Conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace quorvel {

namespace {

constexpr std::int32_t kParameter = 0;
constexpr std::int32_t kFromLeft = 9;
constexpr std::int32_t kHorizontalFromCentre = 1;

} // namespace

float sliderStep(float position, std::int32_t steps, float step) {
    // For a position of 0.55 with 4 steps, 2.2 truncates to k = 2, which is stored as 2 × step,
    // near 0.5.
    const std::int32_t k = truncateInRange(static_cast<double>(position) * steps, 0, steps, 0);
    return static_cast<float>(k) * step;
}

SliderFieldEditor::SliderFieldEditor(EffectBaseV2* effect, const SliderFieldLayout& layout)
    : PluginEditor(effect), layout(layout) {
    setEditorSize(flatPanel::kEditorWidth, flatPanel::kEditorHeight);
}

SliderFieldEditor::~SliderFieldEditor() {
    close();
}

IntPtr SliderFieldEditor::open(void* parentWindow) {
    // An open frame is torn down first, so reopening replaces it rather than adding a second one.
    close();
    PluginEditor::open(parentWindow);
    forgetRecordedChanges();
    frame = new (std::nothrow)
        ColouredFrame(flatPanel::kFrameRect, parentWindow, this, flatPanel::kPanel);
    // Without a frame no control is made, and the host gets 0.
    if (frame == nullptr) return 0;
    const float value = effect()->parameterValue(kParameter);

    if (layout.centredSlider)
        valueSlider = new (std::nothrow)
            CentredBarSlider(flatPanel::kSliderRect, this, kParameter, kHorizontalFromCentre,
                             flatPanel::kLight, flatPanel::kDark);
    else
        valueSlider = new (std::nothrow) BarSlider(flatPanel::kSliderRect, this, kParameter,
                                                   kFromLeft, flatPanel::kLight, flatPanel::kDark);
    if (valueSlider != nullptr) {
        valueSlider->setValue(value);
        valueSlider->setDefaultValue(layout.sliderDefault);
        // Arrow keys step through stepFrom only when the layout gives both a step count and
        // positionOf, because stepFrom calls positionOf.
        if (layout.sliderSteps > 0 && layout.positionOf != nullptr) valueSlider->setKeySteps(this);
        frame->addWidget(valueSlider);
    }
    valueField = new (std::nothrow)
        EntryField(layout.fieldRect, this, kParameter, flatPanel::kLight, flatPanel::kDark);
    if (valueField != nullptr) frame->addWidget(valueField);
    captionLabel = new (std::nothrow) TextLabel(layout.captionRect, layout.caption, kBlack);
    if (captionLabel != nullptr) frame->addWidget(captionLabel);
    showValue(value);
    return openAnswer(parentWindow);
}

void SliderFieldEditor::close() {
    destroyFrame();
    valueSlider = nullptr;
    valueField = nullptr;
    captionLabel = nullptr;
}

void SliderFieldEditor::onValueChange(PaintContext* context, ValueWidget* control) {
    // Both controls carry tag kParameter; any other tag, or a control that is neither, changes
    // nothing and redraws nothing.
    if (control == nullptr || control->getTag() != kParameter) return;
    if (control == valueSlider) {
        applyIfChanged(kParameter, fromSlider(valueSlider->getValue()));
    } else if (control == valueField) {
        char text[kTextCapacity];
        valueField->getText(text, sizeof text);
        // strtod reads the leading number, or gives 0 for text with none; fromTyped maps it to a
        // parameter value, which is then clamped to 0 to 1.
        const double value = layout.fromTyped(std::strtod(text, nullptr));
        // A text that reads as no number ("nan") changes nothing; the field shows the value
        // again.
        if (!std::isnan(value))
            effect()->applyParameterAndNotify(kParameter,
                                              static_cast<float>(std::clamp(value, 0.0, 1.0)));
    } else {
        return;
    }
    // Both controls then show what the effect stored, which can differ from what was dragged or
    // typed, for example a typed number clamped to 1.
    showRecordedChanges();
    showValue(effect()->parameterValue(kParameter));
    control->redrawIfDirty(context);
}

float SliderFieldEditor::fromSlider(float position) const {
    if (layout.sliderSteps <= 0) return std::clamp(position, 0.0f, 1.0f);
    return sliderStep(position, layout.sliderSteps, layout.sliderStep);
}

float SliderFieldEditor::stepFrom(float value, std::int32_t direction) const {
    const std::int32_t steps = layout.sliderSteps;
    const std::int32_t from = std::clamp(layout.positionOf(value), 0, steps);
    const std::int32_t to = std::clamp(from + direction, 0, steps);
    // This is the middle of the target step: with 4 steps, position 1 and direction +1 give to =
    // 2, and 2.5 / 4 = 0.625. The top step has no middle above it, so it is exactly 1.0.
    return to == steps ? 1.0f : static_cast<float>((to + 0.5) / steps);
}

void SliderFieldEditor::showParameter(std::int32_t index, float value) {
    if (index == kParameter) showValue(value);
}

void SliderFieldEditor::showValue(float value) {
    if (valueSlider != nullptr) valueSlider->setValue(value);
    if (valueField != nullptr) {
        // The buffer is zeroed, so the field gets a terminated text even when fieldText writes
        // nothing.
        char text[kFieldTextCapacity] = {};
        layout.fieldText(value, text);
        valueField->setText(text);
    }
}

} // namespace quorvel
