// The editor of the controlstest plug-in: every control of the toolkit, each with its own tags,
// and the listener of all of them. What it hears goes into the effect's report and on to the
// effect's parameters (and the host), as a plug-in's editor does.
#pragma once

#include "controls/ValueListener.h"
#include "tests/controlstest/ControlsTestEffect.h"
#include "widgets/GuiEditor.h"

namespace quorvel {

class ControlsTestEditor : public GuiEditor, public ValueListener {
public:
    explicit ControlsTestEditor(ControlsTestEffect* effect);
    ~ControlsTestEditor() override;

    // Builds the frame with every control of the list; 0 when no frame can be made.
    IntPtr open(void* parentWindow) override;
    void close() override;
    // User-interface thread, from the controls' handlers.
    void onValueChange(PaintContext* context, ValueWidget* control) override;

private:
    void build();
    // The control of the current frame with that tag; null when there is none.
    ValueWidget* findControl(std::int32_t tag) const;

    ControlsTestEffect* testEffect;
};

} // namespace quorvel
