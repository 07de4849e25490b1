#include "host/ParameterEffect.h"

#include "host/Text.h"

#include <algorithm>

namespace quorvel {

namespace {

// The working values are a fixed array, so no setup may count more parameters.
ParameterSetup withinLimits(ParameterSetup setup) {
    setup.parameterCount = std::clamp(setup.parameterCount, 0, ParameterEffect::kMaxParameters);
    return setup;
}

std::array<float, ParameterEffect::kMaxParameters> defaultsOf(const ParameterSetup& setup) {
    std::array<float, ParameterEffect::kMaxParameters> defaults{};
    for (std::int32_t i = 0; i < setup.parameterCount; ++i)
        defaults[static_cast<std::size_t>(i)] = setup.parameters[i].defaultValue;
    return defaults;
}

} // namespace

ParameterEffect::ParameterEffect(HostCallback host, const ParameterSetup& wanted)
    : EffectBaseV2(host, wanted.programCount, withinLimits(wanted).parameterCount),
      setup(withinLimits(wanted)),
      programs(setup.programCount, setup.parameterCount, defaultsOf(setup).data()) {
    for (std::int32_t i = 0; i < setup.parameterCount; ++i)
        values[static_cast<std::size_t>(i)].store(setup.parameters[i].defaultValue,
                                                  std::memory_order_relaxed);
}

void ParameterEffect::applyInitialProgram(const char* name) {
    if (!programs.valid()) return;
    selectProgram(0);
    for (std::int32_t i = 0; i < setup.parameterCount; ++i)
        applyParameter(i, setup.parameters[i].defaultValue);
    renameProgram(name);
}

void ParameterEffect::applyParameter(std::int32_t index, float value) {
    if (parameterInRange(index)) {
        programs.storeValue(currentProgram(), index, value);
        values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
        parameterApplied(index, value);
    }
    if (editor != nullptr) {
        editor->requestRefresh();
        editor->parameterChanged(index, value);
    }
}

float ParameterEffect::parameterValue(std::int32_t index) {
    return parameterInRange(index) ? workingValue(index) : 0.0f;
}

void ParameterEffect::parameterTitle(std::int32_t index, char* text) {
    if (parameterInRange(index)) copyText(text, setup.parameters[index].title, kNameCapacity);
}

void ParameterEffect::parameterUnit(std::int32_t index, char* text) {
    if (parameterInRange(index)) copyText(text, setup.parameters[index].unit, kNameCapacity);
}

void ParameterEffect::parameterText(std::int32_t index, char* text) {
    if (parameterInRange(index)) valueToText(index, workingValue(index), text);
}

void ParameterEffect::selectProgram(std::int32_t index) {
    if (!programs.holds(index)) return;
    EffectBaseV2::selectProgram(index);
    for (std::int32_t i = 0; i < setup.parameterCount; ++i) {
        const std::int32_t parameter = setup.applyOrder != nullptr ? setup.applyOrder[i] : i;
        applyParameter(parameter, programs.value(index, parameter));
    }
}

void ParameterEffect::renameProgram(const char* text) {
    programs.rename(currentProgram(), text);
}

void ParameterEffect::programName(char* text) {
    programs.displayName(currentProgram(), text);
}

bool ParameterEffect::copyProgramTo(std::int32_t destination) {
    return programs.copy(currentProgram(), destination);
}

} // namespace quorvel
