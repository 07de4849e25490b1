// The Turtle files of a plug-in's bundle, written from its description: manifest.ttl (with the
// editor's UI where there is one), the plug-in's own file and, when the effect has more than
// one program, presets.ttl.
#pragma once

#include "lv2/PluginDescription.h"

#include <string>
#include <vector>

namespace quorvel::lv2 {

struct Preset {
    std::string name;
    std::vector<float> controls; // one value per control, in the port units
};

// Every program of the effect, read from a fresh effect: each program's name
// and its values in the port units. Empty for a one-program effect.
std::vector<Preset> readPresets(const PluginDescription& description);

// uiBinary names the library of the plug-in's X11 editor UI; empty for a plug-in without one.
std::string manifestTurtle(const PluginDescription& description, const std::string& binary,
                           const std::string& uiBinary, const std::vector<Preset>& presets);
std::string pluginTurtle(const PluginDescription& description, bool hasUi);
std::string presetsTurtle(const PluginDescription& description, const std::vector<Preset>& presets);

} // namespace quorvel::lv2
