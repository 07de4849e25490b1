#include "plugins/valdrin/NoteRangeFilterEditor.h"

#include "controls/NoteRangeKeyboard.h"

#include <new>

namespace quorvel {

NoteRangeFilterEditor::NoteRangeFilterEditor(EffectBaseV2* effect)
    : RangeFilterEditor(effect, kWidth, kHeight, kLimitsTop) {}

bool NoteRangeFilterEditor::buildOwnControls(WindowFrame& frame) {
    auto* keyboard = new (std::nothrow)
        NoteRangeKeyboard(kKeyboardRect, this, LimitPair::kLeft, LimitPair::kRight,
                          kRangeLightColour, kRangeDarkColour, kOctaves);
    if (keyboard == nullptr) return false;
    keyboard->setLow(effect()->parameterValue(LimitPair::kLeft));
    keyboard->setHigh(effect()->parameterValue(LimitPair::kRight));
    if (!adoptWidget(frame, keyboard)) return false;
    keys = keyboard;
    return true;
}

void NoteRangeFilterEditor::showParameter(std::int32_t index, float value) {
    RangeFilterEditor::showParameter(index, value);
    if (keys == nullptr) return;
    if (index == LimitPair::kLeft) keys->setLow(value);
    if (index == LimitPair::kRight) keys->setHigh(value);
}

std::optional<RangeFilterEditor::Change> NoteRangeFilterEditor::ownChange(ValueWidget* control) {
    if (control != keys || keys == nullptr) return std::nullopt;
    // The keyboard tells under the tag of the end that was dragged.
    if (keys->getTag() == LimitPair::kLeft) return Change{LimitPair::kLeft, keys->getLow()};
    if (keys->getTag() == LimitPair::kRight) return Change{LimitPair::kRight, keys->getHigh()};
    return std::nullopt;
}

} // namespace quorvel
