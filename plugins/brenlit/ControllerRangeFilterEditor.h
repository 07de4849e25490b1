// Brenlit's panel: the controller to filter, chosen by name from a list of all 128, and the
// two limits of its value, each typed as a number or set with a bar.
#pragma once

#include "controls/RangeFilterEditor.h"
#include "plugins/brenlit/ControllerRangeFilterEffect.h"

namespace quorvel {

class DropDownSelector;

class ControllerRangeFilterEditor : public RangeFilterEditor {
public:
    static constexpr std::int32_t kWidth = 470;
    static constexpr std::int32_t kHeight = 100;
    static constexpr std::int32_t kLimitsTop = 40;
    static constexpr Rect kControllerListRect{90, 10, 320, 28};
    static constexpr std::int32_t kColumnLength = 32;

    explicit ControllerRangeFilterEditor(EffectBaseV2* effect);

    DropDownSelector* controllerList() const { return list; }

protected:
    bool buildOwnControls(WindowFrame& frame) override;
    void forgetOwnControls() override { list = nullptr; }
    void showParameter(std::int32_t index, float value) override;
    std::optional<Change> ownChange(ValueWidget* control) override;

private:
    DropDownSelector* list = nullptr;
};

} // namespace quorvel
