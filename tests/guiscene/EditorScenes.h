// The plug-in editors whose pictures the Windows test captures under Wine, each at its settings,
// and which the native comparison draws again with the software backend.
#pragma once

#include <cstdint>
#include <span>

namespace quorvel::scene {

struct SceneParameter {
    std::int32_t index;
    float value;
};

struct EditorScene {
    const char* picture; // the capture is "<picture>-win32.ppm"
    const char* plugin;  // the library's name: "valdrin" for valdrin.dll and valdrin.so
    // Set through the record's set-parameter entry before the editor opens.
    std::span<const SceneParameter> parameters;
};

std::span<const EditorScene> editorScenes();

} // namespace quorvel::scene
