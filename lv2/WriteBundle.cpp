// Build step: writes the Turtle files of one plug-in's bundle.
//   lv2-bundle <name> <bundle folder> <library file name> [<UI library file name>]
#include "lv2/AllDescriptions.h"
#include "lv2/BundleWriter.h"

#include <cstdio>
#include <fstream>

namespace {

// Opens the file in binary mode so the Turtle text is written byte for byte, with no line-ending
// translation. The stream is closed before it is tested, so a failure while flushing also counts.
// On any failure it prints the path to stderr and answers false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) std::fprintf(stderr, "lv2-bundle: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    // The only valid calls have three arguments, or four with the UI library. Anything else is a
    // usage error and exits with status 2, the same as an unknown plug-in name.
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: lv2-bundle <name> <bundle folder> <library file name> "
                             "[<UI library file name>]\n");
        return 2;
    }
    const quorvel::lv2::PluginDescription* description = quorvel::lv2::descriptionNamed(argv[1]);
    if (description == nullptr) {
        std::fprintf(stderr, "lv2-bundle: no plug-in named %s\n", argv[1]);
        return 2;
    }
    const std::string folder = argv[2];
    const auto presets = quorvel::lv2::readPresets(*description);
    // An empty name means there is no UI library, and pluginTurtle is told only whether there is
    // one.
    const std::string uiBinary = argc == 5 ? argv[4] : "";
    // Because of &&, the plug-in file is not attempted after the manifest fails.
    bool written =
        writeFile(folder + "/manifest.ttl",
                  quorvel::lv2::manifestTurtle(*description, argv[3], uiBinary, presets)) &&
        writeFile(folder + "/" + description->name + ".ttl",
                  quorvel::lv2::pluginTurtle(*description, !uiBinary.empty()));
    // presets.ttl is written only when readPresets found presets. Any failed write gives exit
    // status 1.
    if (written && !presets.empty())
        written =
            writeFile(folder + "/presets.ttl", quorvel::lv2::presetsTurtle(*description, presets));
    return written ? 0 : 1;
}
