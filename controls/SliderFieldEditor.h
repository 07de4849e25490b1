// The editor of a plug-in with one parameter on a flat panel: a bar slider along the bottom, a
// number field beside its caption above it, both showing parameter 0. A plug-in's editor gives
// the layout and three conversions (slider position, typed number and field text); the slider
// and the field then go through the effect, and host changes come back to both at idle.
#pragma once

#include "controls/FaderControl.h"
#include "controls/ValueListener.h"
#include "widgets/Colour.h"
#include "widgets/Geometry.h"
#include "widgets/PluginEditor.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

class BarSlider;
class EntryField;
class TextLabel;

// The colours of the flat panels.
namespace flatPanel {
inline constexpr Colour kPanel{148, 154, 173, 0};
inline constexpr Colour kLight{186, 192, 204, 0};
inline constexpr Colour kDark{107, 118, 141, 0};
// The frame fills the editor: a host shows no pixel the editor does not paint.
inline constexpr std::int32_t kEditorWidth = 250;
inline constexpr std::int32_t kEditorHeight = 70;
// The frame's rectangle, and the slider's inside it.
inline constexpr Rect kFrameRect{0, 0, kEditorWidth, kEditorHeight};
inline constexpr Rect kSliderRect{10, 40, 240, 60};
} // namespace flatPanel

inline constexpr std::size_t kFieldTextCapacity = 16;

struct SliderFieldLayout {
    // Bar slider style 9 (from the left), or a centred bar slider of kind 1 (from the middle).
    bool centredSlider;
    // What a right-click on the slider restores.
    float sliderDefault;
    Rect fieldRect;
    Rect captionRect;
    const char* caption;
    // The slider's positions k / sliderSteps, each stored as k x sliderStep (the float nearest
    // 1 / sliderSteps, so that the last is exactly 1.0 or just below it, as the plug-in's steps
    // give); 0 for a continuous slider, whose position is the value.
    std::int32_t sliderSteps;
    float sliderStep;
    // The position (0 to sliderSteps) of the step that stands for what the plug-in makes of a
    // value, its channel, shift or note; null for a continuous slider.
    std::int32_t (*positionOf)(float value);
    // The parameter value of the number typed; the editor limits it to 0 to 1.
    double (*fromTyped)(double number);
    // The field's text of a parameter value, at most kFieldTextCapacity bytes with its end.
    void (*fieldText)(float value, char* text);
};

// A slider position brought onto one of steps + 1 positions: k = position x steps truncated,
// then k x step (the float nearest 1 / steps, so that the last position is exactly 1.0 or
// just below it, as the plug-in's steps give).
float sliderStep(float position, std::int32_t steps, float step);

class SliderFieldEditor : public PluginEditor, public ValueListener, private KeySteps {
public:
    SliderFieldEditor(EffectBaseV2* effect, const SliderFieldLayout& layout);
    ~SliderFieldEditor() override;

    // Builds the frame and its controls from the effect's current value; 0 when no frame can be
    // made.
    IntPtr open(void* parentWindow) override;
    void close() override;
    // User-interface thread, from the slider's or the field's handler.
    void onValueChange(PaintContext* context, ValueWidget* control) override;

    // Null while closed (or when a control could not be made).
    BarSlider* slider() const { return valueSlider; }
    EntryField* field() const { return valueField; }
    TextLabel* caption() const { return captionLabel; }

protected:
    void showParameter(std::int32_t index, float value) override;

private:
    void showValue(float value);
    // The parameter value of a slider position: the position itself, or its step.
    float fromSlider(float position) const;
    // An arrow key on a stepped slider: the middle of the next step, which the slider's
    // truncation takes to that step whatever the float rounding.
    float stepFrom(float value, std::int32_t direction) const override;

    const SliderFieldLayout& layout;
    BarSlider* valueSlider = nullptr;
    EntryField* valueField = nullptr;
    TextLabel* captionLabel = nullptr;
};

} // namespace quorvel
