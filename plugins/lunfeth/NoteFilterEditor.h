// Lunfeth's editor: the note that passes, on a slider and in a number field.
#pragma once

#include "controls/SliderFieldEditor.h"
#include "plugins/lunfeth/NoteFilterEffect.h"

namespace quorvel {

class NoteFilterEditor : public SliderFieldEditor {
public:
    explicit NoteFilterEditor(NoteFilterEffect* effect);
};

} // namespace quorvel
