/*
 * Editor shared by the range filters. open builds a coloured frame, then the two limit controls,
 * then the subclass's own controls, and any failure closes everything again. close and the
 * destructor clear the pointers to the controls before destroying the frame that owns them.
 * onValueChange turns a control's change into a parameter change on the effect, then shows the
 * recorded changes and redraws the control.
 */
#include "controls/RangeFilterEditor.h"

#include "controls/BarSlider.h"
#include "controls/ColouredFrame.h"
#include "controls/ValueWidget.h"

#include <new>

namespace quorvel {

RangeFilterEditor::RangeFilterEditor(EffectBaseV2* effect, std::int32_t width, std::int32_t height,
                                     std::int32_t limitsTop)
    : PluginEditor(effect), limitsTop(limitsTop) {
    setEditorSize(width, height);
}

RangeFilterEditor::~RangeFilterEditor() {
    // The pointers are cleared before the frame that owns their controls goes away.
    limitPair.forget();
    destroyFrame();
}

// close first, so opening again replaces any earlier frame. The limits start at the effect's
// parameters 0 and 1.
IntPtr RangeFilterEditor::open(void* parentWindow) {
    close();
    GuiEditor::open(parentWindow);
    const EditorSize& area = editorSize();
    frame = new (std::nothrow)
        ColouredFrame({0, 0, area.right, area.bottom}, parentWindow, this, kRangePanelColour);
    if (frame == nullptr) return 0;
    forgetRecordedChanges();
    EffectBaseV2& owner = *effect();
    if (!limitPair.build(*frame, this, limitsTop, owner.parameterValue(LimitPair::kLeft),
                         owner.parameterValue(LimitPair::kRight)) ||
        !buildOwnControls(*frame)) {
        // Controls that were already added go away with the frame.
        close();
        return 0;
    }
    return openAnswer(parentWindow);
}

void RangeFilterEditor::close() {
    limitPair.forget();
    forgetOwnControls();
    destroyFrame();
}

void RangeFilterEditor::showParameter(std::int32_t index, float value) {
    // Only indices 0 and 1 reach the limit controls; show ignores any other index.
    limitPair.show(index, value);
}

void RangeFilterEditor::onValueChange(PaintContext* context, ValueWidget* control) {
    if (control == nullptr) return;
    if (const std::optional<float> limit = limitPair.userValue(control)) {
        // The control's tag is the limit index. A slider applies only when the value differs. A
        // field applies and notifies every time, even when the number typed in again is the same.
        if (control == limitPair.slider(control->getTag()))
            applyIfChanged(control->getTag(), *limit);
        else
            effect()->applyParameterAndNotify(control->getTag(), *limit);
    } else if (const std::optional<Change> change = ownChange(control)) {
        // A control still showing an end the host has moved since may land on the value the
        // plug-in already holds: that is no change to tell.
        if (effect()->parameterValue(change->index) != change->value)
            effect()->applyParameterAndNotify(change->index, change->value);
    } else {
        return;
    }
    // Reached only after a limit or one of the subclass's controls has been handled.
    showRecordedChanges();
    control->redrawIfDirty(context);
}

} // namespace quorvel
