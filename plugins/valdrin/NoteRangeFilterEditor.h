// Valdrin's panel: the two note limits, each typed as a number or set with a bar, and below
// them a keyboard of 127 keys marking the range, whose nearer end a drag moves (the ends may
// cross: the range is the same either way round).
#pragma once

#include "controls/RangeFilterEditor.h"
#include "plugins/valdrin/NoteRangeFilterEffect.h"

namespace quorvel {

class NoteRangeKeyboard;

class NoteRangeFilterEditor : public RangeFilterEditor {
public:
    static constexpr std::int32_t kWidth = 470;
    static constexpr std::int32_t kHeight = 100;
    static constexpr std::int32_t kLimitsTop = 10;
    static constexpr Rect kKeyboardRect{10, 60, 460, 90};
    static constexpr std::int32_t kOctaves = 11;

    explicit NoteRangeFilterEditor(EffectBaseV2* effect);

    NoteRangeKeyboard* keyboard() const { return keys; }

protected:
    bool buildOwnControls(WindowFrame& frame) override;
    void forgetOwnControls() override { keys = nullptr; }
    void showParameter(std::int32_t index, float value) override;
    std::optional<Change> ownChange(ValueWidget* control) override;

private:
    NoteRangeKeyboard* keys = nullptr;
};

} // namespace quorvel
