#include "plugins/brenlit/ControllerRangeFilterEditor.h"

#include "controls/DropDownSelector.h"
#include "controls/TextLabel.h"
#include "host/Conversions.h"
#include "plugins/brenlit/ControllerNames.h"

#include <new>

namespace quorvel {

namespace {

using Effect = ControllerRangeFilterEffect;

// Entry i of the list is stored as the float nearest i steps of the float nearest 1/127, which
// the effect turns back into controller i.
constexpr double kStep = static_cast<double>(0.007874016f);
// DropDownSelector style: the text left-aligned in its box.
constexpr std::int32_t kTextLeft = 8;

} // namespace

ControllerRangeFilterEditor::ControllerRangeFilterEditor(EffectBaseV2* effect)
    : RangeFilterEditor(effect, kWidth, kHeight, kLimitsTop) {}

bool ControllerRangeFilterEditor::buildOwnControls(WindowFrame& frame) {
    if (!adoptWidget(frame, new (std::nothrow) TextLabel({10, 10, 85, 28}, "CC Number :", kBlack)))
        return false;
    auto* selector =
        new (std::nothrow) DropDownSelector(kControllerListRect, this, Effect::kControllerNumber,
                                            kRangeLightColour, kRangeDarkColour, kTextLeft);
    if (selector == nullptr) return false;
    selector->setItemsPerColumn(kColumnLength);
    char name[64];
    for (std::int32_t number = 0; number < kControllerCount; ++number) {
        controllerName(number, name, sizeof name);
        selector->addEntry(name);
    }
    if (!adoptWidget(frame, selector)) return false;
    list = selector;
    showParameter(Effect::kControllerNumber, effect()->parameterValue(Effect::kControllerNumber));
    return true;
}

void ControllerRangeFilterEditor::showParameter(std::int32_t index, float value) {
    if (index != Effect::kControllerNumber) {
        RangeFilterEditor::showParameter(index, value);
        return;
    }
    // A value beyond the list (past 127) leaves the entry shown before.
    if (list != nullptr) list->setCurrent(nearestWhole(127.0 * static_cast<double>(value)), true);
}

std::optional<RangeFilterEditor::Change>
ControllerRangeFilterEditor::ownChange(ValueWidget* control) {
    if (control != list || list == nullptr) return std::nullopt;
    const std::int32_t entry = list->getCurrent(nullptr, true);
    if (entry < 0) return std::nullopt;
    return Change{Effect::kControllerNumber, static_cast<float>(entry * kStep)};
}

} // namespace quorvel
