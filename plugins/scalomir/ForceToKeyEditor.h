// Scalomir's panel: a one-octave keyboard whose keys switch the scale's pitch classes, the list
// of strategies, and the transposition as a vertical bar and a number field. Every control goes
// through its parameter, so the host records what the user sets and a project or preset keeps
// it.
#pragma once

#include "controls/ValueListener.h"
#include "plugins/scalomir/ForceToKeyEffect.h"
#include "widgets/Geometry.h"
#include "widgets/PluginEditor.h"

namespace quorvel {

class CentredBarSlider;
class DropDownSelector;
class EntryField;
class NoteToggleKeyboard;

class ForceToKeyEditor : public PluginEditor, public ValueListener {
public:
    static constexpr std::int32_t kWidth = 284;
    static constexpr std::int32_t kHeight = 110;
    static constexpr Rect kSliderRect{254, 10, 274, 100};
    static constexpr Rect kFieldRect{208, 28, 248, 46};
    static constexpr Rect kKeyboardRect{10, 50, 249, 100};
    static constexpr Rect kStrategyRect{68, 10, 166, 28};
    // The step counts parameter 13 spans.
    static constexpr std::int32_t kMaxSteps = 39;

    explicit ForceToKeyEditor(EffectBaseV2* effect);
    ~ForceToKeyEditor() override;

    // Builds the panel from the effect's current values; 0 when it cannot be made.
    IntPtr open(void* parentWindow) override;
    void close() override;
    void onValueChange(PaintContext* context, ValueWidget* control) override;

    // The transposition value of a step count (limited to -39..+39): the middle of the values
    // that give that count back, so that the count survives the float's rounding.
    static float transposeValueOf(std::int32_t steps);
    // The list entry of a strategy value: 0 below 0.25, 1 below 0.5, 2 below 0.75, else 3.
    static std::int32_t strategyEntryOf(float value);

    CentredBarSlider* transposeSlider() const { return slider; }
    EntryField* transposeField() const { return field; }
    NoteToggleKeyboard* keyboard() const { return keys; }
    DropDownSelector* strategyList() const { return list; }

protected:
    void showParameter(std::int32_t index, float value) override;

private:
    bool build();
    // The number the user typed, limited to the span of parameter 13 and written back.
    std::int32_t typedSteps();

    CentredBarSlider* slider = nullptr;
    EntryField* field = nullptr;
    NoteToggleKeyboard* keys = nullptr;
    DropDownSelector* list = nullptr;
};

} // namespace quorvel
