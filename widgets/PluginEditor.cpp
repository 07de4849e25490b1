#include "widgets/PluginEditor.h"

#include <bit>

namespace quorvel {

namespace {

bool recordable(std::int32_t index) {
    return index >= 0 && index < RecordedParameters::kCapacity;
}

} // namespace

// The value is released with its bit, and the bit with the refresh request: the idle that sees
// either sees the value stored before it.
void RecordedParameters::record(std::int32_t index, float value) {
    if (!recordable(index)) return;
    values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    changed.fetch_or(std::uint32_t{1} << index, std::memory_order_release);
}

std::uint32_t RecordedParameters::take() {
    return changed.exchange(0, std::memory_order_acquire);
}

float RecordedParameters::value(std::int32_t index) const {
    if (!recordable(index)) return 0.0f;
    return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void PluginEditor::parameterChanged(std::int32_t index, float value) {
    recorded.record(index, value);
    requestRefresh();
}

void PluginEditor::showRecordedChanges() {
    std::uint32_t bits = recorded.take();
    if (frame == nullptr) return;
    while (bits != 0) {
        const auto index = static_cast<std::int32_t>(std::countr_zero(bits));
        bits &= bits - 1;
        showParameter(index, recorded.value(index));
    }
}

void PluginEditor::applyIfChanged(std::int32_t index, float value) {
    EffectBaseV2* owner = effect();
    if (owner != nullptr && owner->parameterValue(index) != value)
        owner->applyParameterAndNotify(index, value);
}

} // namespace quorvel
