// The plug-ins whose editors the Linux tools build in: plughost's snapshot and the editor
// benchmarks. A library's software backend is private to the library, so a tool that reads an
// editor's pixels or times its drawing builds the plug-in and its editor itself, by the same
// call as the library's generated entry.
#pragma once

#include "host/PluginMain.h"

#include <span>
#include <string_view>

namespace quorvel::tools {

struct BuiltInEditor {
    const char* name; // the library's name: "tavrune" for tavrune.so
    EffectFactory create;
};

std::span<const BuiltInEditor> builtInEditors();
// Null when no editor of that name is built in.
const BuiltInEditor* findBuiltInEditor(std::string_view name);

} // namespace quorvel::tools
