// Where a host finds a built plug-in library: on Windows the DLL beside the test, elsewhere in
// the build's output folder.
#pragma once

#include <string>

namespace quorvel::integration {

inline std::string pluginPath(const std::string& name) {
#if defined(_WIN32)
    return name + ".dll";
#else
    return std::string(PLUGIN_DIR) + "/" + name + ".so";
#endif
}

} // namespace quorvel::integration
