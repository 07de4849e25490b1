// Gavorn's editor: the velocity gain, 0 to 4, on a slider and in a number field.
#pragma once

#include "controls/SliderFieldEditor.h"
#include "plugins/gavorn/VelocityAmpEffect.h"

namespace quorvel {

class VelocityAmpEditor : public SliderFieldEditor {
public:
    explicit VelocityAmpEditor(VelocityAmpEffect* effect);
};

} // namespace quorvel
