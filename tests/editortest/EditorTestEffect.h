// editortest: a MIDI plug-in that carries the test editor of the editor core. Parameter 0 moves
// the level bar, parameter 1 its shade; opcode 50 reads the editor's report.
#pragma once

#include "host/MidiEffect.h"
#include "tests/editortest/EditorTestReport.h"

namespace quorvel {

class EditorTestEffect : public MidiEffectOf<EditorTestEffect> {
public:
    explicit EditorTestEffect(HostCallback host);

    // User-interface thread: kReportAction copies the report into pointer, kResetAction clears
    // it.
    IntPtr vendorSpecific(std::int32_t index, IntPtr value, void* pointer, float opt) override;
    // User-interface thread: written by the test editor's widgets.
    editortest::EditorTestReport& report() { return testReport; }

protected:
    friend MidiEffectOf;
    void handleMidiEvent(const MidiEventRecord& event) { passCommonMessage(event); }
    void valueToText(std::int32_t index, float value, char* text) override;

private:
    editortest::EditorTestReport testReport{};
};

} // namespace quorvel
