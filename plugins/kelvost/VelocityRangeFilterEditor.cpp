#include "plugins/kelvost/VelocityRangeFilterEditor.h"

namespace quorvel {

VelocityRangeFilterEditor::VelocityRangeFilterEditor(EffectBaseV2* effect)
    : RangeFilterEditor(effect, kWidth, kHeight, kLimitsTop) {}

} // namespace quorvel
