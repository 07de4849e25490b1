// Kelvost's panel: the two velocity limits, each typed as a number or set with a bar.
#pragma once

#include "controls/RangeFilterEditor.h"
#include "plugins/kelvost/VelocityRangeFilterEffect.h"

namespace quorvel {

class VelocityRangeFilterEditor : public RangeFilterEditor {
public:
    static constexpr std::int32_t kWidth = 470;
    static constexpr std::int32_t kHeight = 65;
    static constexpr std::int32_t kLimitsTop = 10;

    explicit VelocityRangeFilterEditor(EffectBaseV2* effect);
};

} // namespace quorvel
