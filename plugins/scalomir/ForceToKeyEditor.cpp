/*
 * Builds the transposition, keyboard and strategy controls inside one coloured frame and keeps
 * them in step with the effect's parameters in both directions. Changes from a control reach the
 * effect through onValueChange, and parameter values reach the controls through showParameter. The
 * four widget pointers are set only after the frame adopts each widget, and close clears them
 * before the frame is destroyed. As a result, showParameter and the accessors touch only live
 * widgets.
 */
#include "plugins/scalomir/ForceToKeyEditor.h"

#include "controls/CentredBarSlider.h"
#include "controls/ColouredFrame.h"
#include "controls/DropDownSelector.h"
#include "controls/EntryField.h"
#include "controls/LimitPair.h"
#include "controls/NoteToggleKeyboard.h"
#include "controls/TextLabel.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace quorvel {

namespace {

using Effect = ForceToKeyEffect;

// Vertical, the bar growing from the middle: up for positive counts.
constexpr std::int32_t kVerticalFromMiddle = 66;
constexpr std::int32_t kCentredText = 0;
// Entry i of the list is strategy i/3, the float nearest a third times i.
constexpr float kThird = 0.33333334f;
constexpr const char* kStrategies[] = {"None", "Always Up", "Always Down", "Nearest"};
// Key positions (white keys first, then black) carry the tags of the pitch classes'
// parameters, which are numbered the same way.
constexpr std::int32_t kKeyTags[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Writes the count as a signed decimal; snprintf cuts it to fit capacity and always ends it with a
// terminator.
void stepsText(std::int32_t steps, char* text, std::size_t capacity) {
    std::snprintf(text, capacity, "%d", static_cast<int>(steps));
}

} // namespace

ForceToKeyEditor::ForceToKeyEditor(EffectBaseV2* effect) : PluginEditor(effect) {
    setEditorSize(kWidth, kHeight);
}

ForceToKeyEditor::~ForceToKeyEditor() {
    close();
}

// Example: 3 steps gives 43/79 ≈ 0.5443, and 0.5443 × 79 − 39.5 = 3.5 truncates back to 3; −3
// gives 36/79, which maps back to −3.5 and truncates to −3; 0 gives 0.5.
float ForceToKeyEditor::transposeValueOf(std::int32_t steps) {
    steps = std::clamp(steps, -kMaxSteps, kMaxSteps);
    // Counts truncate toward zero, so the band of a positive count lies above k + 39.5 and that
    // of a negative one below it; 0 has the band on both sides.
    const double middle = steps > 0 ? steps + 40.0 : steps < 0 ? steps + 39.0 : 39.5;
    // Dividing by 79 inverts transposeStepsOf's value × 79 − 39.5.
    return static_cast<float>(middle / 79.0);
}

// The enumeration value is used directly as the entry number, so kStrategies must keep the order
// none, up, down, nearest.
std::int32_t ForceToKeyEditor::strategyEntryOf(float value) {
    return static_cast<std::int32_t>(Effect::strategyOf(value));
}

IntPtr ForceToKeyEditor::open(void* parentWindow) {
    // Closing first drops any frame left from an earlier open, so the panel is never built twice
    // over.
    close();
    GuiEditor::open(parentWindow);
    frame = new (std::nothrow)
        ColouredFrame({0, 0, kWidth, kHeight}, parentWindow, this, kRangePanelColour);
    // Nothing has been built yet, so there is nothing to undo on this failure.
    if (frame == nullptr) return 0;
    forgetRecordedChanges();
    // A failure part-way leaves some widgets adopted, and close tears them down with the frame.
    if (!build()) {
        close();
        return 0;
    }
    return openAnswer(parentWindow);
}

// Returns false as soon as any allocation or adoption fails. Each control is seeded from the
// effect's current value right after its pointer is set, so showParameter never sees a control it
// cannot reach.
bool ForceToKeyEditor::build() {
    EffectBaseV2& owner = *effect();
    auto* bar = new (std::nothrow)
        CentredBarSlider(kSliderRect, this, Effect::kTransposeIndex, kVerticalFromMiddle,
                         kRangeLightColour, kRangeDarkColour);
    if (!adoptWidget(*frame, bar)) return false;
    slider = bar;
    auto* entry = new (std::nothrow)
        EntryField(kFieldRect, this, Effect::kTransposeIndex, kRangeLightColour, kRangeDarkColour);
    if (!adoptWidget(*frame, entry)) return false;
    field = entry;
    // Slider and field both exist by now, so this single call fills both of them.
    showParameter(Effect::kTransposeIndex, owner.parameterValue(Effect::kTransposeIndex));
    if (!adoptWidget(*frame,
                     new (std::nothrow) TextLabel({184, 10, 252, 28}, "Transpose :", kBlack)))
        return false;

    auto* keyboard = new (std::nothrow)
        NoteToggleKeyboard(kKeyboardRect, this, kKeyTags, kRangeLightColour, kRangeDarkColour, 1);
    if (!adoptWidget(*frame, keyboard)) return false;
    keys = keyboard;
    // Pitch-class parameters are numbered 0 up to kPitchClassCount, the same numbers the keyboard
    // uses as key tags.
    for (std::int32_t index = 0; index < Effect::kPitchClassCount; ++index)
        showParameter(index, owner.parameterValue(index));

    auto* strategies =
        new (std::nothrow) DropDownSelector(kStrategyRect, this, Effect::kStrategyIndex,
                                            kRangeLightColour, kRangeDarkColour, kCentredText);
    // Checked here rather than by adoptWidget, because the entries are added before adoption.
    if (strategies == nullptr) return false;
    for (const char* text : kStrategies)
        strategies->addEntry(text);
    if (!adoptWidget(*frame, strategies)) return false;
    list = strategies;
    showParameter(Effect::kStrategyIndex, owner.parameterValue(Effect::kStrategyIndex));
    return adoptWidget(*frame,
                       new (std::nothrow) TextLabel({10, 10, 60, 28}, "Strategy :", kBlack));
}

void ForceToKeyEditor::close() {
    slider = nullptr;
    field = nullptr;
    keys = nullptr;
    list = nullptr;
    destroyFrame();
}

// Every widget is null-checked because build calls this while later widgets are not yet made, and
// all pointers are null after close.
void ForceToKeyEditor::showParameter(std::int32_t index, float value) {
    if (index >= 0 && index < Effect::kPitchClassCount) {
        if (keys != nullptr) keys->setKeyState(value, index);
    } else if (index == Effect::kStrategyIndex) {
        if (list != nullptr) list->setCurrent(strategyEntryOf(value), true);
    } else if (index == Effect::kTransposeIndex) {
        if (slider != nullptr) slider->setValue(value);
        char text[16];
        // The slider shows the raw value, while the field shows the step count decoded from it.
        stepsText(Effect::transposeStepsOf(value), text, sizeof text);
        if (field != nullptr) field->setText(text);
    }
}

// Only reached from onValueChange when the control is the field, so field is non-null here.
// Example: typing 55 returns 39 and the field is rewritten to show 39.
std::int32_t ForceToKeyEditor::typedSteps() {
    char typed[kTextCapacity];
    field->getText(typed, sizeof typed);
    const std::int32_t steps = std::clamp(readTypedInteger(typed), -kMaxSteps, kMaxSteps);
    char shown[16];
    stepsText(steps, shown, sizeof shown);
    field->setText(shown);
    return steps;
}

// Dispatches on the widget's identity; the tag is trusted only for the keyboard, where it selects
// the pitch class.
void ForceToKeyEditor::onValueChange(PaintContext* context, ValueWidget* control) {
    if (control == nullptr) return;
    const std::int32_t tag = control->getTag();
    EffectBaseV2& owner = *effect();
    if (control == keys && tag >= 0 && tag < Effect::kPitchClassCount) {
        // A key still showing a state the host has changed since may toggle to what the
        // plug-in already holds: that is no change to tell.
        const float state = keys->getKeyState(tag);
        if (state != owner.parameterValue(tag)) owner.applyParameterAndNotify(tag, state);
    } else if (control == list) {
        const std::int32_t entry = list->getCurrent(nullptr, true);
        // A negative entry means nothing is selected, so nothing is applied or redrawn.
        if (entry < 0) return;
        // Example: entry 2 gives about 0.6667, which strategyOf reads as down; entry 3 gives 1.0,
        // which it reads as nearest.
        owner.applyParameterAndNotify(Effect::kStrategyIndex, static_cast<float>(entry) * kThird);
    } else if (control == slider) {
        applyIfChanged(Effect::kTransposeIndex, slider->getValue());
    } else if (control == field) {
        // Always applied, even when the count is unchanged, so the clamped text and the parameter
        // agree; the value sent is the middle of the count's band.
        owner.applyParameterAndNotify(Effect::kTransposeIndex, transposeValueOf(typedSteps()));
    } else {
        // Unknown widgets return here, skipping the recorded-change display and the redraw.
        return;
    }
    showRecordedChanges();
    control->redrawIfDirty(context);
}

} // namespace quorvel
