// An editor built into the tools, drawn by the software backend as a host shows it after opening:
// what plughost's snapshot writes and what the Wine captures are compared with.
#pragma once

#include "platform/soft/SoftImage.h"
#include "tools/editors/BuiltInEditors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::tools {

struct ParameterValue {
    std::int32_t index;
    float value;
};

// Programs are chosen first (opcode 2, in order), then parameters set through the record's
// set-parameter entry, all before the editor opens.
struct EditorSettings {
    std::vector<std::int32_t> programs;
    std::vector<ParameterValue> parameters;
};

struct EditorPicture {
    gui::soft::Image pixels;  // the editor area, scale times larger; empty on failure
    std::string error;        // why there is no picture
    bool badSettings = false; // the error is a setting outside the plug-in's range
};

// Builds the plug-in, applies settings, opens its editor, gives it one paint and one idle and
// answers the editor area: the host's window background with the editor's window on it, every
// pixel scale times. whileOpen, when given, sees the editor's window before it closes.
EditorPicture drawEditor(const BuiltInEditor& editor, const EditorSettings& settings,
                         std::int32_t scale = 1,
                         const std::function<void(gui::Window)>& whileOpen = {});

} // namespace quorvel::tools
