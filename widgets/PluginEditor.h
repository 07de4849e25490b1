// The base of a plug-in's editor: parameter changes may arrive on the audio thread (MIDI
// controllers and program changes apply parameters there), so parameterChanged only records
// the value and raises the parameter's bit. The controls, their texts and read-outs are
// rebuilt from the recorded values at idle, on the user-interface thread, so nothing is
// written while it is drawn and nothing on the audio thread allocates, locks or draws.
#pragma once

#include "widgets/GuiEditor.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorvel {

// The last value of each parameter and one bit per parameter changed since the user-interface
// thread last looked. Lock-free: one store and one fetch_or per change.
class RecordedParameters {
public:
    static constexpr std::int32_t kCapacity = 32;

    // Any thread. Indexes outside 0 to kCapacity - 1 are not recorded.
    void record(std::int32_t index, float value);
    // User-interface thread: the bits of the parameters recorded since the last call, cleared.
    std::uint32_t take();
    // The last value recorded for index; 0 for an index never recorded or out of range.
    float value(std::int32_t index) const;

private:
    std::array<std::atomic<float>, kCapacity> values{};
    std::atomic<std::uint32_t> changed{0};
};

class PluginEditor : public GuiEditor {
public:
    explicit PluginEditor(EffectBaseV2* effect) : GuiEditor(effect) {}

    // Any thread, also while closed: records the value and asks for a refresh.
    void parameterChanged(std::int32_t index, float value) final;

protected:
    // User-interface thread, while open: show the parameter's new value in the controls
    // (values, texts, read-outs). They are drawn by the frame's idle that follows.
    virtual void showParameter(std::int32_t index, float value) = 0;

    // User-interface thread: shows every value recorded since the last call; forgets them while
    // closed. Idle calls it; a listener calls it after applying a change of its own so that
    // every control agrees with the effect before the control that moved redraws.
    void showRecordedChanges();
    // User-interface thread, from open before the controls are built from the effect's current
    // values: what was recorded before is already in those values.
    void forgetRecordedChanges() { recorded.take(); }
    // User-interface thread: a control's new value goes to the effect and on to the host, unless
    // the parameter holds it already. A slider held still, or moved inside one of its steps,
    // then tells the host nothing.
    void applyIfChanged(std::int32_t index, float value);
    void refresh() override { showRecordedChanges(); }

private:
    RecordedParameters recorded;
};

} // namespace quorvel
