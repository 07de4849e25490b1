#include "lv2/BundleWriter.h"

#include "host/Abi.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace quorvel::lv2 {

namespace {

constexpr const char* kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string pluginUri(const PluginDescription& description) {
    return std::string("<") + kUriPrefix + description.name + ">";
}

std::string uiUri(const PluginDescription& description) {
    return std::string("<") + kUriPrefix + description.name + ":ui>";
}

std::string presetUri(const PluginDescription& description, std::size_t index) {
    return std::string("<") + kUriPrefix + description.name +
           ":preset:" + std::to_string(index + 1) + ">";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A Turtle decimal or double that reads back as the same float, and that lilv hands to hosts
// as a float.
std::string decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// A whole number for the integer kinds, otherwise a decimal.
std::string number(const ControlPort& port, float value) {
    if (port.kind == ControlKind::continuous) return decimal(value);
    return std::to_string(static_cast<int>(value));
}

IntPtr QUORVEL_CALL answerVersion(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                                  float) {
    return opcode == 1 ? 2300 : 0;
}

void writeAtomPort(std::ostringstream& out, bool input, std::uint32_t index) {
    out << "[\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports midi:MidiEvent ;\n";
    if (input) out << "        lv2:designation lv2:control ;\n";
    out << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << (input ? "\"midi_in\"" : "\"midi_out\"") << " ;\n"
        << "        lv2:name " << (input ? "\"MIDI In\"" : "\"MIDI Out\"") << "\n    ]";
}

void writeAudioPort(std::ostringstream& out, bool input, std::uint32_t index, int channel) {
    const char* side = channel == 0 ? "left" : "right";
    const char* sideName = channel == 0 ? "Left" : "Right";
    out << "[\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << (input ? "in_" : "out_") << side << "\" ;\n"
        << "        lv2:name \"" << sideName << (input ? " In" : " Out") << "\"\n    ]";
}

void writeControlPort(std::ostringstream& out, const ControlPort& port, bool input,
                      std::uint32_t index) {
    out << "[\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << port.symbol << (input ? "" : "_out") << "\" ;\n"
        << "        lv2:name " << quoted(input ? port.name : std::string(port.name) + " Out")
        << " ;\n"
        << "        lv2:default " << number(port, port.defaultValue) << " ;\n"
        << "        lv2:minimum " << number(port, port.minimum) << " ;\n"
        << "        lv2:maximum " << number(port, port.maximum);
    switch (port.kind) {
    case ControlKind::integer:
        out << " ;\n        lv2:portProperty lv2:integer";
        break;
    case ControlKind::toggle:
        out << " ;\n        lv2:portProperty lv2:toggled";
        break;
    case ControlKind::enumeration:
        out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        break;
    case ControlKind::continuous:
        break;
    }
    if (port.unit != nullptr) out << " ;\n        units:unit units:" << port.unit;
    for (const ScalePoint& point : port.scalePoints)
        out << " ;\n        lv2:scalePoint [ rdfs:label " << quoted(point.label) << " ; rdf:value "
            << number(port, point.value) << " ]";
    out << "\n    ]";
}

} // namespace

std::vector<Preset> readPresets(const PluginDescription& description) {
    std::vector<Preset> presets;
    EffectRecord* effect = runMain(answerVersion, description.create);
    if (effect == nullptr) return presets;
    effect->dispatchEntry(effect, 0, 0, 0, nullptr, 0.0f);
    if (effect->programCount > 1) {
        for (std::int32_t program = 0; program < effect->programCount; ++program) {
            effect->dispatchEntry(effect, 2, 0, program, nullptr, 0.0f);
            char name[64] = {};
            effect->dispatchEntry(effect, 5, 0, 0, name, 0.0f);
            Preset preset{name, {}};
            for (std::size_t i = 0; i < description.controls.size(); ++i)
                preset.controls.push_back(description.controls[i].toUnit(
                    effect->getParameterEntry(effect, static_cast<std::int32_t>(i))));
            presets.push_back(preset);
        }
    }
    effect->dispatchEntry(effect, 1, 0, 0, nullptr, 0.0f);
    return presets;
}

std::string manifestTurtle(const PluginDescription& description, const std::string& binary,
                           const std::string& uiBinary, const std::vector<Preset>& presets) {
    std::ostringstream out;
    out << kPrefixes << pluginUri(description) << "\n    a lv2:Plugin ;\n    lv2:binary <" << binary
        << "> ;\n    rdfs:seeAlso <" << description.name << ".ttl> .\n";
    // The editor lives in a library of its own, so that the plug-in loads where no display is.
    // It embeds itself in the host's window (or shows a window of its own for a host that
    // embeds nothing), gets time only through the idle interface, and keeps the editor's size.
    if (!uiBinary.empty())
        out << "\n"
            << uiUri(description) << "\n    a ui:X11UI ;\n    ui:binary <" << uiBinary << "> ;\n"
            << "    lv2:requiredFeature ui:idleInterface ;\n"
            << "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , ui:noUserResize ;\n"
            << "    lv2:extensionData ui:idleInterface , ui:showInterface .\n";
    for (std::size_t i = 0; i < presets.size(); ++i)
        out << "\n"
            << presetUri(description, i) << "\n    a pset:Preset ;\n    lv2:appliesTo "
            << pluginUri(description) << " ;\n    rdfs:label " << quoted(presets[i].name)
            << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

std::string pluginTurtle(const PluginDescription& description, bool hasUi) {
    const PortLayout layout = portLayout(description);
    std::ostringstream out;
    out << kPrefixes << pluginUri(description) << "\n    a lv2:Plugin , "
        << (description.processesAudio ? "lv2:AmplifierPlugin" : "lv2:MIDIPlugin") << " ;\n"
        << "    doap:name " << quoted(description.label) << " ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n";
    if (hasUi) out << "    ui:ui " << uiUri(description) << " ;\n";
    out << "    lv2:port ";
    writeAtomPort(out, true, PortLayout::kMidiInput);
    if (description.processesAudio) {
        for (int channel = 0; channel < 2; ++channel) {
            out << " , ";
            writeAudioPort(out, true, PortLayout::kAudioInputs[channel], channel);
        }
        for (int channel = 0; channel < 2; ++channel) {
            out << " , ";
            writeAudioPort(out, false, PortLayout::kAudioOutputs[channel], channel);
        }
    } else {
        out << " , ";
        writeAtomPort(out, false, PortLayout::kMidiOutput);
    }
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        out << " , ";
        writeControlPort(out, description.controls[i], true,
                         layout.firstControlInput + static_cast<std::uint32_t>(i));
    }
    if (description.reportsParameters)
        for (std::size_t i = 0; i < description.controls.size(); ++i) {
            out << " , ";
            writeControlPort(out, description.controls[i], false,
                             layout.firstControlOutput + static_cast<std::uint32_t>(i));
        }
    out << " .\n";
    return out.str();
}

std::string presetsTurtle(const PluginDescription& description,
                          const std::vector<Preset>& presets) {
    std::ostringstream out;
    out << kPrefixes;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        out << presetUri(description, i) << "\n    a pset:Preset ;\n    lv2:appliesTo "
            << pluginUri(description) << " ;\n    rdfs:label " << quoted(presets[i].name)
            << " ;\n    lv2:port ";
        for (std::size_t c = 0; c < description.controls.size(); ++c) {
            const ControlPort& port = description.controls[c];
            out << (c == 0 ? "" : " , ") << "[\n        lv2:symbol \"" << port.symbol
                << "\" ;\n        pset:value " << decimal(presets[i].controls[c]) << "\n    ]";
        }
        out << " .\n\n";
    }
    return out.str();
}

} // namespace quorvel::lv2
