// The parameter, program and editor-notice plumbing of every plug-in that keeps a program
// store: the working values, the current program's record, the titles, units and display
// texts, and the notice to the editor after every change. A plug-in gives its parameter table
// and says how a value is shown and what it recomputes when one changes.
#pragma once

#include "host/EffectBaseV2.h"
#include "host/ParameterInfo.h"
#include "host/ProgramStore.h"

#include <array>

namespace quorvel {

struct ParameterSetup {
    std::int32_t programCount;
    std::int32_t parameterCount;
    const ParameterInfo* parameters; // parameterCount entries
    // The order in which a program's values are applied when it is selected; null means
    // index order. A plug-in whose parameters depend on each other sets its own.
    const std::int32_t* applyOrder;
};

class ParameterEffect : public EffectBaseV2 {
public:
    static constexpr std::int32_t kMaxParameters = 16;

    // The working values start at the defaults; the program store holds the defaults and the
    // name "Init" in every program.
    ParameterEffect(HostCallback host, const ParameterSetup& setup);

    // Any thread: stores into the current program and the working value, lets the plug-in
    // react, then moves the editor's controls.
    void applyParameter(std::int32_t index, float value) override;
    float parameterValue(std::int32_t index) override;
    void parameterTitle(std::int32_t index, char* text) override;
    void parameterUnit(std::int32_t index, char* text) override;
    void parameterText(std::int32_t index, char* text) override;

    // Any thread: makes the program current and applies its values.
    void selectProgram(std::int32_t index) override;
    void renameProgram(const char* text) override;
    void programName(char* text) override;
    bool copyProgramTo(std::int32_t destination) override;

protected:
    // Any thread: the plug-in's display text of a value of one of its parameters (index in
    // range).
    virtual void valueToText(std::int32_t index, float value, char* text) = 0;
    // Called by applyParameter once the value is stored: recompute what depends on it.
    virtual void parameterApplied(std::int32_t, float) {}

    // A construction step, once the plug-in's own state exists: program 0 is selected, the
    // defaults applied and the program given its name.
    void applyInitialProgram(const char* name);
    bool parameterInRange(std::int32_t index) const {
        return index >= 0 && index < setup.parameterCount;
    }
    float workingValue(std::int32_t index) const {
        return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }
    // Any thread: asks the editor, if there is one, to show the values again.
    void refreshEditor() {
        if (editor != nullptr) editor->requestRefresh();
    }
    ProgramStore& programStore() { return programs; }

private:
    ParameterSetup setup;
    ProgramStore programs;
    std::array<std::atomic<float>, kMaxParameters> values{};
};

} // namespace quorvel
