// controlstest: a MIDI plug-in with one parameter per control tag, carrying an editor that shows
// every control. The edits its controls bracket and the changes its editor hears are recorded
// in a report that opcode 50 reads.
#pragma once

#include "host/MidiEffect.h"
#include "tests/controlstest/ControlsTestReport.h"

namespace quorvel {

class ControlsTestEffect : public MidiEffectOf<ControlsTestEffect> {
public:
    explicit ControlsTestEffect(HostCallback host);

    // User-interface thread: kReportAction copies the report into pointer, kResetAction clears
    // it.
    IntPtr vendorSpecific(std::int32_t index, IntPtr value, void* pointer, float opt) override;
    // User-interface thread: recorded, then passed on to the host.
    bool beginParameterEdit(std::int32_t index) override;
    bool endParameterEdit(std::int32_t index) override;

    // User-interface thread: written by the editor.
    controlstest::ControlsTestReport& report() { return testReport; }
    void recordEvent(const controlstest::ControlEvent& event);

protected:
    friend MidiEffectOf;
    void handleMidiEvent(const MidiEventRecord& event) { passCommonMessage(event); }
    void valueToText(std::int32_t index, float value, char* text) override;

private:
    controlstest::ControlsTestReport testReport{};
};

} // namespace quorvel
