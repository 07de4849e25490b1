// Conversions several plug-ins share between control values and effect parameter values.
#pragma once

#include "host/Conversions.h"
#include "lv2/PluginDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel::lv2 {

// A data-byte value 0 to 127 as the editors store a typed whole number: times the float
// nearest 1/127, so 127 gives exactly 1.
inline float dataByteToEffect(float value) {
    return value * 0.007874016f;
}
inline float dataByteOfEffect(float value) {
    return static_cast<float>(nearestWhole(127.0 * static_cast<double>(value)));
}

// The effect value whose truncation after scaling by steps lands in the middle of the step of
// a whole number 0 to steps; the top number is the top of the range.
inline float stepMiddle(float whole, double steps) {
    if (whole >= steps) return 1.0f;
    return static_cast<float>((static_cast<double>(whole) + 0.5) / steps);
}

inline float identity(float value) {
    return value;
}

} // namespace quorvel::lv2

namespace quorvel::lv2 {

// The description of a plug-in with a MIDI output whose parameters only the host changes.
template <class Effect>
PluginDescription midiDescription(const char* name, const char* label,
                                  std::span<const ControlPort> controls) {
    return {.name = name,
            .label = label,
            .processesAudio = false,
            .reportsParameters = false,
            .controls = controls,
            .create = createEffect<Effect>};
}

// A whole number 0 to 127: a note, a controller, a data byte.
constexpr ControlPort midiNumberPort(const char* symbol, const char* name, float defaultValue,
                                     const char* unit, std::span<const ScalePoint> labels,
                                     float (*toEffect)(float), float (*toUnit)(float)) {
    return {.symbol = symbol,
            .name = name,
            .minimum = 0.0f,
            .maximum = 127.0f,
            .defaultValue = defaultValue,
            .kind = ControlKind::integer,
            .unit = unit,
            .scalePoints = labels,
            .toEffect = toEffect,
            .toUnit = toUnit};
}

// A whole number 0 to 127 stored as a data byte.
constexpr ControlPort dataBytePort(const char* symbol, const char* name, float defaultValue,
                                   const char* unit, std::span<const ScalePoint> labels = {}) {
    return midiNumberPort(symbol, name, defaultValue, unit, labels, dataByteToEffect,
                          dataByteOfEffect);
}

} // namespace quorvel::lv2
