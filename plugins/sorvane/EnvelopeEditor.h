// Sorvane's editor: the panel picture, the envelope view with its three draggable corners, the
// segment-time fader and five read-outs of the segment lengths in seconds, the sustain and the
// segment scale.
#pragma once

#include "controls/ValueListener.h"
#include "plugins/sorvane/EnvelopeEffect.h"
#include "widgets/Geometry.h"
#include "widgets/PluginEditor.h"

#include <array>
#include <cstddef>

namespace quorvel {

class EnvelopeView;
class FaderControl;
class Picture;
class ValueDisplay;

class EnvelopeEditor : public PluginEditor, public ValueListener {
public:
    static constexpr std::int32_t kPanelPicture = 128;
    static constexpr std::int32_t kHandlePicture = 129;
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 300;

    explicit EnvelopeEditor(EffectBaseV2* effect);
    ~EnvelopeEditor() override;

    // Builds the frame and its controls from the current parameters; 0 when no frame can be
    // made.
    IntPtr open(void* parentWindow) override;
    // Destroys the frame with its controls and lets the pictures go.
    void close() override;
    // User-interface thread, from the controls' handlers.
    void onValueChange(PaintContext* context, ValueWidget* control) override;

    // The read-out texts: seconds never shown below 0.001 s, plain values as they are.
    static void secondsText(float value, char* text, std::size_t capacity);
    static void plainText(float value, char* text, std::size_t capacity);

protected:
    // User-interface thread, at idle after a parameter change: the controls take the value.
    void showParameter(std::int32_t index, float value) override;

private:
    bool build();
    ValueDisplay* addReadout(const Rect& size, void (*formatter)(float, char*, std::size_t),
                             float value);
    // The attack, decay and release read-outs for the view's values at a segment-time value.
    void showSegmentLengths(float segmentTime);
    float segmentTime() const;
    // Sends a value to the plug-in (and the host) unless the plug-in already has it.
    void send(std::int32_t index, float value);
    // Sends the view's value of a parameter if the view changed it since it was last shown or
    // sent: a value the host changed that idle has not yet shown stays the host's.
    void sendViewValue(std::int32_t index, float value);

    Picture* panel = nullptr;
    Picture* handle = nullptr;
    EnvelopeView* view = nullptr;
    // The view's attack, decay, sustain and release as last shown in it or sent from it.
    std::array<float, 4> viewValues{};
    FaderControl* segmentFader = nullptr;
    ValueDisplay* attackReadout = nullptr;
    ValueDisplay* decayReadout = nullptr;
    ValueDisplay* sustainReadout = nullptr;
    ValueDisplay* releaseReadout = nullptr;
    ValueDisplay* segmentReadout = nullptr;
};

} // namespace quorvel
