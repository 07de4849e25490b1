#include "tools/plughost/Snapshot.h"

#include "platform/soft/SoftTesting.h"
#include "tools/editors/EditorPicture.h"

#include <cstdio>
#include <filesystem>

namespace quorvel::plughost {

namespace {

int fail(const std::string& message, int exitCode) {
    std::fprintf(stderr, "plughost: %s\n", message.c_str());
    return exitCode;
}

// The settings of the one plug-in a snapshot draws; false when one names another stage.
bool settingsOf(const Options& options, tools::EditorSettings& settings, std::string& error) {
    for (const ProgramSetting& setting : options.programs) {
        if (setting.stage != 0) {
            error = "snapshot draws one plug-in: --program names another";
            return false;
        }
        settings.programs.push_back(setting.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        if (setting.stage != 0) {
            error = "snapshot draws one plug-in: --param names another";
            return false;
        }
        settings.parameters.push_back({setting.index, setting.value});
    }
    return true;
}

} // namespace

std::string editorName(const std::string& plugin) {
    return std::filesystem::path(plugin).stem().string();
}

int runSnapshot(const Options& options) {
    const std::string name = editorName(options.plugins.front());
    const tools::BuiltInEditor* found = tools::findBuiltInEditor(name);
    if (found == nullptr) {
        std::string known;
        for (const tools::BuiltInEditor& editor : tools::builtInEditors())
            known += std::string(known.empty() ? "" : ", ") + editor.name;
        return fail("no editor of '" + name + "' is built in (" + known + ")", 1);
    }
    tools::EditorSettings settings;
    if (std::string error; !settingsOf(options, settings, error)) return fail(error, 2);

    const tools::EditorPicture picture = tools::drawEditor(*found, settings, options.scale);
    if (picture.pixels.empty()) return fail(picture.error, picture.badSettings ? 2 : 1);
    if (!gui::soft::writePng(picture.pixels, options.snapshotOut))
        return fail("cannot write " + options.snapshotOut, 1);
    return 0;
}

} // namespace quorvel::plughost
