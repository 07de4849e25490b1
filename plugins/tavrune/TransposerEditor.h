// Tavrune's editor: the shift in semitones on a slider that grows from its middle and in a
// number field.
#pragma once

#include "controls/SliderFieldEditor.h"
#include "plugins/tavrune/TransposerEffect.h"

namespace quorvel {

class TransposerEditor : public SliderFieldEditor {
public:
    explicit TransposerEditor(TransposerEffect* effect);
};

} // namespace quorvel
