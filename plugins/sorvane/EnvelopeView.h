// The envelope drawn as a curve over its area, with handles to drag the attack (peak), the
// decay and sustain (decay end) and the release and sustain (release start). Its four values
// may be set from any thread (they are atomic and only mark the view); drawing and the mouse
// belong to the user-interface thread. The view's own ValueWidget value is not used.
#pragma once

#include "controls/ValueWidget.h"
#include "plugins/sorvane/EnvelopeGeometry.h"
#include "widgets/Colour.h"

#include <atomic>
#include <cstdint>

namespace quorvel {

class EnvelopeView : public ValueWidget {
public:
    // The values at index tag + 0 to tag + 3 are attack, decay, sustain and release: a drag
    // brackets the parameters of those it changes.
    static constexpr std::int32_t kAttackOffset = 0;
    static constexpr std::int32_t kDecayOffset = 1;
    static constexpr std::int32_t kSustainOffset = 2;
    static constexpr std::int32_t kReleaseOffset = 3;

    EnvelopeView(const Rect& size, ValueListener* listener, std::int32_t tag, Colour areaColour,
                 Colour curveColour);

    // Any thread: each stores the value and marks the view when it changed.
    void setAttack(float value) { store(attack, value); }
    void setDecay(float value) { store(decay, value); }
    void setSustain(float value) { store(sustain, value); }
    void setRelease(float value) { store(release, value); }
    float getAttack() const { return attack.load(std::memory_order_relaxed); }
    float getDecay() const { return decay.load(std::memory_order_relaxed); }
    float getSustain() const { return sustain.load(std::memory_order_relaxed); }
    float getRelease() const { return release.load(std::memory_order_relaxed); }

    EnvelopeValues values() const;
    // The corners for the current values, relative to the view's top-left corner.
    EnvelopeShape shape() const;

    // Draws the area, the curve and the handles through an offscreen, so nothing flickers.
    void draw(PaintContext* context) override;
    // Drags the handle under the press by the pointer's motion from there; the listener hears
    // of each pass that changes a value.
    void mouseDown(PaintContext* context, Point point) override;

private:
    void store(std::atomic<float>& field, float value);
    // The values a drag of handle computes for the pointer at where.
    struct DragStart;
    EnvelopeValues dragged(const DragStart& start, Point where) const;
    void bracket(EnvelopeHandle handle, bool begin);

    std::atomic<float> attack{1.0f};
    std::atomic<float> decay{1.0f};
    std::atomic<float> sustain{0.5f};
    std::atomic<float> release{1.0f};
    Colour areaColour;
    Colour curveColour;
};

} // namespace quorvel
