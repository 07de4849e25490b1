// What an LV2 host sees of one plug-in: its ports, the range, default and kind of each control
// in the units a musician reads, and how each control's value becomes the effect's parameter
// value. The adapter runs from it and the bundle generator writes the Turtle files from it.
#pragma once

#include "host/PluginMain.h"

#include <cstdint>
#include <new>
#include <span>

namespace quorvel::lv2 {

inline constexpr const char* kUriPrefix = "urn:quorvel:";

struct ScalePoint {
    float value;
    const char* label;
};

enum class ControlKind { continuous, integer, toggle, enumeration };

struct ControlPort {
    const char* symbol;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    ControlKind kind;
    // The term of the LV2 units vocabulary, after "units:"; nullptr for none.
    const char* unit;
    std::span<const ScalePoint> scalePoints;
    // The effect's parameter value (0 to 1) of a control value already within the range.
    float (*toEffect)(float unitValue);
    // The control value the effect's parameter value shows; used to report changes the effect
    // makes itself.
    float (*toUnit)(float effectValue);
};

struct PluginDescription {
    // The bundle and library name, and the last part of the URI.
    const char* name;
    const char* label;
    // Stereo audio in and out besides the MIDI input; otherwise a MIDI output.
    bool processesAudio;
    // The effect changes its own parameters (MIDI controllers, program changes): every
    // control has a matching output reporting the value in force.
    bool reportsParameters;
    std::span<const ControlPort> controls;
    EffectFactory create;
};

template <class Effect> EffectBase* createEffect(HostCallback host) {
    return new (std::nothrow) Effect(host);
}

// A control value limited to its port's range, whole for integer kinds; NaN gives the default.
float limitControl(const ControlPort& port, float value);

// The ten plug-ins.
const PluginDescription& brenlitDescription();
const PluginDescription& gavornDescription();
const PluginDescription& kelvostDescription();
const PluginDescription& lunfethDescription();
const PluginDescription& marquilDescription();
const PluginDescription& pellixDescription();
const PluginDescription& scalomirDescription();
const PluginDescription& sorvaneDescription();
const PluginDescription& tavruneDescription();
const PluginDescription& valdrinDescription();

} // namespace quorvel::lv2

namespace quorvel::lv2 {

// Where each port sits: the MIDI input first, then the MIDI output or the four audio ports,
// then a control input per parameter and, where the effect reports, a control output each.
struct PortLayout {
    static constexpr std::uint32_t kMidiInput = 0;
    static constexpr std::uint32_t kMidiOutput = 1;
    static constexpr std::uint32_t kAudioInputs[2] = {1, 2};
    static constexpr std::uint32_t kAudioOutputs[2] = {3, 4};

    std::uint32_t firstControlInput;
    std::uint32_t firstControlOutput; // equal to portCount when the effect reports nothing
    std::uint32_t portCount;
};

constexpr PortLayout portLayout(const PluginDescription& description) {
    const std::uint32_t first = description.processesAudio ? 5 : 2;
    const auto controls = static_cast<std::uint32_t>(description.controls.size());
    const std::uint32_t outputs = description.reportsParameters ? controls : 0;
    return {first, first + controls, first + controls + outputs};
}

} // namespace quorvel::lv2
