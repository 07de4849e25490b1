// Marquil's editor: the output channel, 1 to 16, on a slider and in a number field.
#pragma once

#include "controls/SliderFieldEditor.h"
#include "plugins/marquil/ChanneliserEffect.h"

namespace quorvel {

class ChanneliserEditor : public SliderFieldEditor {
public:
    explicit ChanneliserEditor(ChanneliserEffect* effect);
};

} // namespace quorvel
