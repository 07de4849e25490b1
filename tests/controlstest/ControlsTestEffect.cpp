/*
 * Implements the effect side of the controls test plug-in: one parameter per tag, each named
 * "Control" and starting at 0, plus a report that collects control events. Edit begins and ends
 * are recorded before the base handles them, and the editor records changes through recordEvent.
 * vendorSpecific adds two actions, one to clear the report and one to copy it out.
 */
#include "tests/controlstest/ControlsTestEffect.h"

#include <array>
#include <cstring>

namespace quorvel {

namespace {

using controlstest::ControlEvent;

// Built at compile time, one entry per tag, so the parameter index matches the control tag.
constexpr auto kParameters = [] {
    std::array<ParameterInfo, controlstest::kTagCount> parameters{};
    for (ParameterInfo& parameter : parameters)
        parameter = {"Control", "", 0.0f};
    return parameters;
}();

constexpr MidiEffectConfig kConfig{.programCount = 1,
                                   .parameterCount = controlstest::kTagCount,
                                   .parameters = kParameters.data(),
                                   .effectName = "Controls Test",
                                   .productText = "Quorvel Controls Test",
                                   .vendorText = "Quorvel",
                                   .uniqueId = fourCharacters("QzCt"),
                                   .vendorVersion = 1,
                                   .answersOutputProperties = false,
                                   .receivesTimeInfo = false,
                                   .applyOrder = nullptr};

} // namespace

ControlsTestEffect::ControlsTestEffect(HostCallback host) : MidiEffectOf(host, kConfig) {
    // Run in the constructor, so the parameters hold the initial program before any editor opens.
    applyInitialProgram();
}

// Every parameter is shown as a plain number; the index is ignored.
void ControlsTestEffect::valueToText(std::int32_t, float value, char* text) {
    numberText(value, text);
}

void ControlsTestEffect::recordEvent(const ControlEvent& event) {
    // An event is stored only while there is room, but the count keeps rising until INT32_MAX. A
    // count above the capacity therefore shows how many events were not stored.
    if (testReport.eventCount >= 0 && testReport.eventCount < controlstest::kEventCapacity)
        testReport.events[testReport.eventCount] = event;
    if (testReport.eventCount < INT32_MAX) ++testReport.eventCount;
}

bool ControlsTestEffect::beginParameterEdit(std::int32_t index) {
    recordEvent({ControlEvent::begin, index, 0.0f, 0});
    return MidiEffectOf::beginParameterEdit(index);
}

bool ControlsTestEffect::endParameterEdit(std::int32_t index) {
    recordEvent({ControlEvent::end, index, 0.0f, 0});
    return MidiEffectOf::endParameterEdit(index);
}

IntPtr ControlsTestEffect::vendorSpecific(std::int32_t index, IntPtr value, void* pointer,
                                          float opt) {
    // The reset clears the events but keeps the number of opens and controls, because those
    // describe the editor and not the events.
    if (index == controlstest::kResetAction) {
        const std::int32_t opens = testReport.opens;
        const std::int32_t controls = testReport.controls;
        testReport = {};
        testReport.opens = opens;
        testReport.controls = controls;
        return 1;
    }
    if (index == controlstest::kReportAction) {
        // value is the caller's buffer size. When it is smaller than the report, nothing is copied
        // and 0 is returned.
        if (pointer == nullptr || value < static_cast<IntPtr>(sizeof testReport)) return 0;
        std::memcpy(pointer, &testReport, sizeof testReport);
        return 1;
    }
    // Any other index goes to the base effect.
    return MidiEffect::vendorSpecific(index, value, pointer, opt);
}

} // namespace quorvel
