#include "tests/editortest/EditorTestEffect.h"

#include <cstring>

namespace quorvel {

namespace {

constexpr ParameterInfo kParameters[] = {{"Level", "%", 0.25f}, {"Shade", "", 0.5f}};

constexpr MidiEffectConfig kConfig{
    1, 2,     kParameters, "Editor Test", "Quorvel Editor Test", "Quorvel", fourCharacters("QzEt"),
    1, false, false,       nullptr};

} // namespace

EditorTestEffect::EditorTestEffect(HostCallback host) : MidiEffectOf(host, kConfig) {
    applyInitialProgram();
}

void EditorTestEffect::valueToText(std::int32_t, float value, char* text) {
    numberText(value, text);
}

IntPtr EditorTestEffect::vendorSpecific(std::int32_t index, IntPtr value, void* pointer,
                                        float opt) {
    if (index == editortest::kResetAction) {
        testReport = {};
        return 1;
    }
    if (index == editortest::kReportAction) {
        if (pointer == nullptr || value < static_cast<IntPtr>(sizeof testReport)) return 0;
        std::memcpy(pointer, &testReport, sizeof testReport);
        return 1;
    }
    return MidiEffect::vendorSpecific(index, value, pointer, opt);
}

} // namespace quorvel
