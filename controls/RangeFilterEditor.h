// The editor of the range filters: a panel in their colours with the two limits (parameters 0
// and 1) at the top or below a row of the plug-in's own, and whatever else a filter adds.
#pragma once

#include "controls/LimitPair.h"
#include "controls/ValueListener.h"
#include "widgets/PluginEditor.h"

#include <optional>

namespace quorvel {

class RangeFilterEditor : public PluginEditor, public ValueListener {
public:
    // An editor of width x height, the limits' captions with their top edge at limitsTop.
    RangeFilterEditor(EffectBaseV2* effect, std::int32_t width, std::int32_t height,
                      std::int32_t limitsTop);
    ~RangeFilterEditor() override;

    // Builds the panel from the effect's current values; 0 when it cannot be made.
    IntPtr open(void* parentWindow) override;
    void close() override;
    // The limits' fields and sliders, and the plug-in's own controls, go to the effect and the
    // host; every control then shows what the effect made of it.
    void onValueChange(PaintContext* context, ValueWidget* control) override;

    const LimitPair& limits() const { return limitPair; }

protected:
    // The plug-in's own controls, added after the limits'; false when one could not be made.
    virtual bool buildOwnControls(WindowFrame&) { return true; }
    // The frame and its controls are gone.
    virtual void forgetOwnControls() {}
    // The limits' controls move here; a plug-in's own controls follow by overriding it.
    void showParameter(std::int32_t index, float value) override;
    // The parameter and value a change of one of the plug-in's own controls sets; none for a
    // control that sets nothing.
    struct Change {
        std::int32_t index;
        float value;
    };
    virtual std::optional<Change> ownChange(ValueWidget*) { return std::nullopt; }

private:
    std::int32_t limitsTop;
    LimitPair limitPair;
};

} // namespace quorvel
